#pragma once

#include "automation/commands/CPlaylistCommand.h"

// Names a place in the playlist. It ends a run-until-label segue, and under the name
// "Secondary Event [seconds]" it marks a secondary event for the video line above it.
class CCommandLabel : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagName = 0;

    CCommandLabel();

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
    bool GetLabelText(std::string& text) const override;

    std::string m_strName;

    // The name last confirmed in a Label editor during this run.
    static std::string s_strDefaultName;
};
