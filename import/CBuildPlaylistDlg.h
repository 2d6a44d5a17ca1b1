#pragma once

#include "core/CFileString.h"
#include "import/CFolderNameIndex.h"
#include "import/PlaylistBuilderSettings.h"
#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioFileHeader;
class CMallowbyView;
class CPlaylist;
struct AUTOMATION_SERVICES;

// What the playlist builder asks of the windows around it. An empty function: the default each
// one names.
struct BUILD_PLAYLIST_HOOKS
{
    // "Input Log Filename" (title, filter, folder, proposed name in and chosen path out); none:
    // cancelled.
    std::function<bool(const std::string& title, const std::string& filter, const std::string& folder,
                       std::string& path)>
        ChooseLogFile;
    // "Import Date" with tomorrow proposed and the text and warning; none: the proposal.
    std::function<void(int& nYear, int& nMonth, int& nDay, const std::string& text, const std::string& warning)> AskDate;
    // A task-modal error message.
    std::function<void(const std::string& text, const std::string& caption)> ShowMessage;
    // The station's custom folders, in order.
    std::function<std::vector<std::string>()> CustomFolders;
};

// The playlist builder: turns a text log from an outside scheduler into a deck's playlist. Each
// log line becomes a Label (a break), the lines of a macro playlist, a Play Wave line (radio) or
// Play Video line (TV) for its file, or a Comment for a missing file; missing files may still be
// scheduled under the deck's rules and are listed in the result log. Its window calls Step on
// every tick of its timer; a tick works through whole log lines for at most 40 ms.
class CBuildPlaylistDlg
{
public:
    enum
    {
        kStateStart = 0,
        kStateBuilding = 1,
        kStateFinished = 2,
    };
    static constexpr int IDD = 574;
    static constexpr int kTimerId = 56;
    static constexpr int kTimerIntervalMs = 50;
    static constexpr uint64_t kTickBudgetMs = 40;
    // Appended to every log line, so a field past its end reads as blanks.
    static constexpr size_t kLinePadding = 134;

    CBuildPlaylistDlg(const AUTOMATION_SERVICES& services, BUILD_PLAYLIST_HOOKS hooks);
    ~CBuildPlaylistDlg();
    CBuildPlaylistDlg(const CBuildPlaylistDlg&) = delete;
    CBuildPlaylistDlg& operator=(const CBuildPlaylistDlg&) = delete;

    // Binds the builder to the deck's playlist and reads the deck's settings and channels.
    void SetDeck(CMallowbyView& deck);
    void SetDeck(CPlaylist& playlist, int nDeckNumber);

    // One timer tick started at nowMs: whole log lines while the tick's budget lasts, then the
    // result log once the build has finished. True when the window should close.
    bool Step(uint64_t nowMs);
    int State() const { return m_nState; }
    int LogLineCount() const { return m_nLogLines; }
    const std::string& StatusText() const { return m_strStatus; }
    const std::vector<std::string>& Channels() const { return m_channels; }

    // "->" for every run of two or more spaces, then trimmed.
    static std::string CompressSpaces(const std::string& text);
    // Adds the offset to a time of day: one carry per unit, the hour wrapped at 24.
    static void ShiftTime(int nOffsetHours, int nOffsetMinutes, int nOffsetSeconds, int& nHour, int& nMinute,
                          int& nSecond);

    // What a caller may set: the channel filter before SetDeck, the log and date before the first
    // step (year 0: asked for).
    std::string m_strChannelOverride;
    std::string m_strLogPath;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;

    // The result log lists.
    std::vector<std::string> m_missingRtf;
    std::vector<std::string> m_scheduled;
    std::vector<std::string> m_notScheduled;

private:
    void StartBuild();
    bool ChooseLog();
    void AskDate();
    void ReadSearchFolders();
    void ProcessLogLine();
    void FinishLog();
    bool IsBreakLine(const std::string& line, std::string& macro);
    bool IsMacroLine(const std::string& line, std::string& macro) const;
    bool IsChannelTaken(const std::string& line) const;
    void ProcessFileLine(const std::string& line, const std::string& macro);
    bool ScheduleMissing(const std::string& name);
    void ReadChannels();
    bool InsertAtOutput(int nType);
    void InsertComment(const std::string& text);
    void InsertLabel(const std::string& name);
    bool InsertMacro(const std::string& name, const std::string& breakText);
    void AdjustMacroLine(int nLine, int nStart, const std::string& breakText);
    bool ResolveAudioFile(const std::string& name, std::string& folder, std::string& path);
    CFolderNameIndex::NAME_FILES FilesInFolder(const std::string& name, const std::string& searchFolder);
    bool FindVideoFile(std::string name, std::string& folder, std::string& path);
    void PlaceFile(const std::string& line, const std::string& name, int nSegment, bool bFound, std::string path);
    void PlaceVideo(const std::string& line, const std::string& path, int nSegment);
    void PlaceWave(const std::string& line, const std::string& path, const std::string& resolvedFile);
    void CheckRtf(const std::string& path);
    std::shared_ptr<CAudioFileHeader> Header(const std::string& path, int64_t maxAgeMs) const;
    void WriteResultLog();
    std::string DefaultAudioFolder() const;
    bool IsVideoMode() const;
    static void AddUniqueName(std::vector<std::string>& list, const std::string& name);

    const AUTOMATION_SERVICES& m_services;
    BUILD_PLAYLIST_HOOKS m_hooks;
    CPlaylist* m_pPlaylist = nullptr;
    int m_nDeckNumber = 99;
    std::string m_strSection;
    std::string m_strStatus;
    BUILD_PLAYLIST_SETTINGS m_settings;
    BUILD_PLAYLIST_RUN_SETTINGS m_run;
    std::vector<std::string> m_channels;

    int m_nState = kStateFinished;
    CTime m_buildDate;
    CFileString m_log;
    bool m_bLogOpen = false;
    std::string m_strLine;
    int m_nLogLines = 0;
    int m_nOutput = 0;
    std::string m_strBreakText;
    int m_nOffsetHours = 0;
    int m_nOffsetMinutes = 0;
    int m_nOffsetSeconds = 0;
    std::vector<std::string> m_searchFolders;
    // The search folders' names, listed once a build.
    CFolderNameIndex m_folderNames;
    // The file the radio lookup reported: its header is the one updated.
    std::string m_strResolvedFile;
    // Set when the playlist took no more lines: the build stops there.
    bool m_bPlaylistFull = false;

    static bool s_bInsideStep;
};
