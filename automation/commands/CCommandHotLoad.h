#pragma once

#include "automation/commands/CCommandDlg.h"
#include "automation/commands/CPlaylistCommand.h"

#include <vector>

// Hot Load: an obsolete line that keeps only an ID unique within its playlist and passes on.
class CCommandHotLoad : public CPlaylistCommand
{
public:
    static constexpr uint16_t kTagId = 0;

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // A new line has none; its editor proposes the line's number.
    int m_nId = -1;
};

// Dialog 526 "Hot Load": the ID, 0 to 9999, unique among the playlist's Hot Load lines.
class CCommandHotLoadDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 526;
    static constexpr int IDC_ID = 2492;
    static constexpr char kHelpTopic[] = "HotLoadDlg";
    static constexpr char kNote[] = "This ID must be unique within this Playlist.";

    CCommandHotLoadDlg(int nId, std::vector<int> otherIds);

    // Refuses an ID outside 0 to 9999 or one another Hot Load line has.
    bool OnOK() override;

    std::string m_strId;

private:
    std::vector<int> m_otherIds;
};
