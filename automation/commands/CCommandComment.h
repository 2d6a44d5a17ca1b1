#pragma once

#include "automation/commands/CPlaylistCommand.h"

// A line of text for the people who read the playlist; it passes on at once.
class CCommandComment : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagText = 0;

    CCommandComment();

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

    std::string m_strText;

    // The text last confirmed in a Comment editor during this run.
    static std::string s_strDefaultText;
};
