#pragma once

#include <array>

// The numbers of the open plain notepads, 0 to 127 (shown as 1 to 128): each names the
// notepad's title, settings section and backup file, so no two open notepads share one.
class CNotepadNumbers
{
public:
    static constexpr int kCount = 128;

    // The lowest free number, marked in use; -1 when all are taken.
    int Allocate();
    void Release(int nNumber);
    bool IsInUse(int nNumber) const;

private:
    std::array<bool, kCount> m_inUse{};
};
