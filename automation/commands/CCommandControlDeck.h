#pragma once

#include "automation/commands/CPlaylistCommand.h"

class CMallowbyView;

// Lets one automation deck drive another, or itself: stop or start it, start it at a line or a
// label, load, save or clear its playlist, import a log into it, build its playlist, move its
// current line, fade it or export it to one wave file. A failed load or save sends the own deck
// to the failure line.
class CCommandControlDeck : public CPlaylistCommand
{
public:
    enum : uint16_t
    {
        kTagTargetDeck = 0,
        kTagOperation = 1,
        kTagLineNumber = 2,
        kTagPlaylistName = 3,
        kTagDayOfWeek = 4,
        kTagNameMode = 5,
        kTagFailLine = 6,
        kTagChannelFilter = 7,
        kTagLabelName = 8,
    };
    enum
    {
        kStop = 0,
        kStartAtCurrent = 1,
        kStartAtLine = 2,
        kLoadAndStartFirst = 3,
        kLoadAndStartAtLine = 4,
        kLoad = 5,
        kSave = 6,
        kClear = 7,
        kImportMusic = 8,
        kImportTraffic = 9,
        kBuildPlaylist = 10,
        kMoveUp = 11,
        kMoveDown = 12,
        kDumpUp = 13,
        kDumpDown = 14,
        kFadeToStop = 15,
        kExportToWave = 16,
        kLoadAndStartAtLabel = 17,
        kStartAtLabel = 18,
        kOperations = 19,
    };
    // The application's table of decks holds this many.
    static constexpr int kMaxDecks = 50;
    static constexpr size_t kOldNameLength = 12;
    // Renames tried before a processed log is given up.
    static constexpr int kRenameTries = 9999;

    // The stored fields that a new line takes from the last editor's values.
    struct DEFAULTS
    {
        int nTargetDeck = 0;
        int nOperation = 0;
        int nLineNumber = 0;
        std::string strPlaylistName = "File";
        int nDayOfWeek = 0;
        int nNameMode = 0;
        int nFailLine = 0;
        std::string strLabelName;
    };

    CCommandControlDeck();

    int Process(int nLine) override;
    int Edit(int* pLine) override;
    void OnLinesMoved(int nFromLine, int nDelta) override;
    bool HoldsLineNumbers() const override { return true; }
    int GetType() const override;
    void GetName(std::string& text) const override;
    void GetParameters(std::string& text, int nLine) override;
    int ReadOldRecord(std::span<const uint8_t> data, int& position) override;
    int WriteOldRecord(RecordBuffer& buffer, int& position) override;
    bool FitsOldRecord() const override;
    int ReadTaggedRecord(std::span<const uint8_t> data, int& position, int nType, int end) override;
    int WriteTaggedRecord(RecordBuffer& buffer, int& position) override;

    // Moves a processed log out of the way: "<path up to its last .><ext>", else
    // "<path before its last .>_<n>.<ext>" for the first free n; the log is left where it is,
    // with a trace, when no rename succeeds. Returns the new name, empty when none.
    std::string RenameProcessedLog(int nLine, const std::string& logPath, const std::string& ext);
    // The day of the weekday (1 Sunday to 7 Saturday) next after today, a week ahead on that day;
    // today for day 0 on a Saturday.
    static CTime NextWeekday(const CTime& today, int nDayOfWeek);

    int m_nTargetDeck;
    int m_nOperation;
    int m_nLineNumber;
    std::string m_strPlaylistName;
    int m_nDayOfWeek;
    int m_nNameMode;
    int m_nFailLine;
    std::string m_strChannelFilter;
    std::string m_strLabelName;
    // Taken from the own deck window at every start of the line; never stored.
    std::string m_strLogPath;
    std::string m_strOriginalExt;
    std::string m_strProcessedExt;

    static DEFAULTS s_defaults;

private:
    // Loads the target's playlist and sets its current line; false (the target cleared) when the
    // file does not load.
    bool LoadTarget(int nLine, CPlaylist& target, std::string path, int nStartLine, bool bStart);
    void Import(int nLine, CMallowbyView& target, int nKind);
    void BuildPlaylist(int nLine, CMallowbyView& target);
    // After an import or build: cached times cleared from the end, rows redrawn, saved.
    void RefreshTarget(CMallowbyView& target, int nLine);
};
