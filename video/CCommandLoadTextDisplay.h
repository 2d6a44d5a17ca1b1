#pragma once

#include "video/CVideoCommand.h"

class CAudioFileHeader;

// Fills the six live-read text boxes with the texts of the audio items that follow it, or clears
// boxes: in the local text display window when that is enabled, and on the deck's text-display
// server, which gets the ".rtf" file names of the items. Its first step does all and finishes.
class CCommandLoadTextDisplay : public CVideoCommand
{
public:
    enum
    {
        kLoadNextBreak = 0,
        kLoadNextPlays = 1,
        kLoadNextPlayInBox = 2,
        kClearAllBoxes = 3,
        kClearBox = 4,
    };

    explicit CCommandLoadTextDisplay(const VIDEO_SERVICES& video);

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void Stop(int) override { m_bDone = 1; }
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    int GetType() const override { return 67; }
    void GetName(std::string& text) const override { text = "LoadTextDisplay"; }
    void GetParameters(std::string& text, int nLine) override;
    void GetStatusText(int, std::string& text) override { text.clear(); }
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // The values an edit confirmed (box 1 to 6, plays 1 to 6); they become the defaults of new
    // lines.
    void SetValues(int nAction, int nBox, int nPlays);
    // The text file the text-display server shows for a media file: its extension becomes
    // ".rtf", and a name without one gets ".rtf" added.
    static std::string RtfName(const std::string& path);

    CTime m_Start;
    int32_t m_nAction = 0;
    int32_t m_nBox = 0;
    int32_t m_nPlays = 0;

    static int32_t s_nDefaultAction;
    static int32_t s_nDefaultBox;
    static int32_t s_nDefaultPlays;

private:
    std::string BoxText(const CAudioFileHeader& header) const;
    // Sends one text-display line; false when the server is not there.
    bool SendText(int nLine, int64_t n64Id, const std::string& text);
    void LoadItems(int nLine, bool bWholeBreak);

    ITextDisplay* m_pDisplay = nullptr;
    bool m_bServer = false;
};
