#pragma once

#include "automation/CPlaylistCommand.h"

// Load and Start: stops the deck, replaces its playlist with a file of the shared files folder
// whose name may carry date macros, and runs the new playlist from its first line.
class CCommandLoad : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagName = 0;

    CCommandLoad();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // "!DATE", "!YYYY", "!YY", "!MM" and "!DD" replaced by the date of now + 22 hours, so that
    // from 02:00 on the names name the next day's file.
    static std::string ExpandDateMacros(std::string name, const CTime& now);
    // True when the joined path stays inside the folder (no "..", no absolute or drive part).
    static bool StaysInFolder(const std::string& name);

    std::string m_strName;

    // The name last confirmed in a Load and Start editor during this run.
    static std::string s_strDefaultName;
};
