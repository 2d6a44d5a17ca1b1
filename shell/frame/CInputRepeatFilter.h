#pragma once

#include <array>
#include <cstdint>

// Per input channel 1 to 255, the tick and state of the last change passed on to a view: the
// same state reported again within 100 ms counts once.
class CInputRepeatFilter
{
public:
    static constexpr uint64_t kRepeatMs = 100;

    bool IsRepeat(int nInput, bool bState, uint64_t now) const
    {
        if (nInput < 1 || nInput > 255)
            return false;
        return m_states[nInput] == static_cast<uint8_t>(bState) && now < m_ticks[nInput] + kRepeatMs;
    }
    void Store(int nInput, bool bState, uint64_t now)
    {
        if (nInput < 1 || nInput > 255)
            return;
        m_ticks[nInput] = now;
        m_states[nInput] = static_cast<uint8_t>(bState);
    }

private:
    std::array<uint64_t, 256> m_ticks{};
    std::array<uint8_t, 256> m_states{};
};
