#pragma once

#include "audio/CAudioFileHeader.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioFileHeaderCache;
class IPlayRotationEngine;

// The rows of the metadata editor, in the order of the [WaveLogEditor] keys.
enum WavelogEditorRow : int
{
    kRowFilename,
    kRowCategory,
    kRowStatus,
    kRowDescription,
    kRowOutcue,
    kRowArtist,
    kRowAlbum,
    kRowYear,
    kRowIsrc,
    kRowStart,
    kRowStop,
    kRowDayParts,
    kRowLastPlayed,
    kRowTimesPlayed,
    kRowSavedBy,
    kRowOutroTime,
    kRowIntroTime,
    kRowOutroFade,
    kRowIntroFade,
    kRowIsci,
    kRowTag1,
    kRowSegments,
    kRowSourcePath,
    kRowDestinationPath,
    kWavelogEditorRows
};

// The 19 texts Paste Last brings back, in the order they are stored.
enum WavelogSavedValue : int
{
    kSavedDescription,
    kSavedOutcue,
    kSavedArtist,
    kSavedLastPlayed,
    kSavedTimesPlayed,
    kSavedSavedBy,
    kSavedOutroTime,
    kSavedIntroTime,
    kSavedCategory,
    kSavedStatus,
    kSavedIntroFade,
    kSavedOutroFade,
    kSavedStart,
    kSavedStop,
    kSavedIsci,
    kSavedTag1,
    kSavedAlbum,
    kSavedYear,
    kSavedIsrc,
    kSavedValueCount
};

// What the editor shares between its runs while the program runs: the texts of the last
// successful save, and the clipboard text kept for the next editor. The clipboard text stays in
// memory only: it may be anything a user copied, so it never goes into a settings file.
struct WAVELOG_EDITOR_SHARED
{
    std::array<std::string, kSavedValueCount> LastSavedValues;
    std::string strClipboard;
};

// The settings the editor reads; the application fills them from what it read at start-up.
struct WAVELOG_EDITOR_SETTINGS
{
    std::array<bool, kWavelogEditorRows> bDisplay{};
    std::array<std::string, kWavelogEditorRows> strLabel;
    int nStopDateIncrement = 7;
    std::string strDefaultPlayPath;
    bool bObeyStartAndStopDates = false;
    bool bWriteAlbumYearIsrcToIdxNull = true;
    bool bZeviMasterEnable = false;
    std::vector<std::string> categories;
    std::vector<std::string> statuses;
    std::string strHyperLinkOpen = "<a href=\"";
    std::string strHyperLinkMiddle = "\">";
    std::string strHyperLinkEnd = "</a>";
    // [App] "Throttle" of the user's settings: the trim dialog's starting speed.
    int nTrimThrottle = 90;

    WAVELOG_EDITOR_SETTINGS() { bDisplay.fill(true); }
};

// The outside services the editor calls, so that a test can answer them.
struct WAVELOG_EDITOR_HOOKS
{
    CAudioFileHeaderCache* pCache = nullptr;
    IPlayRotationEngine* pRotation = nullptr;
    // The program's tick, for the rotation lookup.
    std::function<uint64_t()> Tick;
    // The local time now.
    std::function<CTime()> Now;
    std::function<bool(const std::string& path)> FileExists;
    // A task-modal message under its caption.
    std::function<void(const std::string& text, const std::string& caption)> Message;
    // A warning question with No preselected; true for Yes.
    std::function<bool(const std::string& text, const std::string& caption)> AskYesNoDefaultNo;
    // The newsroom's object status of a cut; nothing until the newsroom link is there.
    std::function<void(const std::string& path, const std::string& status)> SendMosObjectStatus;
    // Starts an outside program from its argument vector without waiting; false when it failed.
    std::function<bool(const std::vector<std::string>& args)> StartProgram;
};

// The metadata editor without its window: opening a cut, the field texts and use boxes, the
// checks and writing of Save, logging a cut as played, and the small calculations of its buttons.
// CWavelogEditorDlg shows it; mode 1 runs it without any window.
class CWavelogEditor
{
public:
    enum Mode
    {
        kModeEdit = 0,
        kModeLogPlayed = 1,
        kModeReview = 2,
        kModeReviewExisting = 3,
    };
    // Open's results: the window is to be shown, or the run ended with this code.
    enum OpenResult
    {
        kOpenShow,
        kOpenDoneOk,
        kOpenCancel,
        kOpenFailed,
    };
    enum SaveResult
    {
        kSaveRefused,  // a value was refused or the file could not be written: the window stays
        kSaveDone,     // closes with OK
        kSaveFailed,   // nothing could be stored: closes, but not with OK
    };
    static constexpr int kCategoryDelayMs = 100;
    static constexpr int kMaxPlayFromEnd = 99;
    // A longer code already stored is kept as it is; a new one is held to the limit.
    static constexpr int kMaxIsciLength = 15;
    static constexpr const char* kTrimmerName = "QVWaveTrim";

    CWavelogEditor(std::string path, WAVELOG_EDITOR_SETTINGS settings, WAVELOG_EDITOR_HOOKS hooks,
                   WAVELOG_EDITOR_SHARED& shared);

    // Opening steps: resolve a bare cut name, check the file, fill the fields from the header.
    // In mode 1 the cut is logged and saved at once.
    OpenResult Open();
    SaveResult Save();

    // Field states.
    bool IsBulk() const;
    bool IsRowShown(int nRow) const;
    bool IsUseBoxShown(int nRow) const;
    bool IsRowEnabled(int nRow) const;
    bool IsFileNameEnabled() const;

    // Buttons.
    void ResetStart();
    void ResetStop();
    void PasteLast();
    void PasteLastValue(WavelogSavedValue nValue);
    // Play From End's seconds: false (with its message) when refused; the text is then back to
    // the previous value.
    bool CommitPlayFromEndText();
    // Set Intro Time / Set Outro Time with a time in ms; false when the zero question got No.
    bool SetIntroTime(int64_t ms) { return SetTimeField(m_strIntroTime, ms); }
    bool SetOutroTime(int64_t ms) { return SetTimeField(m_strOutroTime, ms); }
    // The date a picker opens on; false (with its message) when the text is not a valid date.
    bool DateToPick(bool bStart, int& month, int& day, int& year) const;
    void SetPickedDate(bool bStart, int month, int day, int year);
    // The category choice starts the delay; the tick after it sets the matching status.
    void OnCategoryChosen(uint64_t now);
    bool IsCategoryTimerRunning() const { return m_bCategoryTimer; }
    // True when the delay ended at this tick (the fields are then to be shown again).
    bool OnCategoryTimer(uint64_t now);
    // The day-part flags the day-part dialog edits: the header's, or the editor's own without one.
    std::array<uint8_t, CAudioFileHeader::kDayPartHours>& DayPartsToEdit();
    // The hyperlink for Tag 1, with the address and text made safe for the markup.
    std::string BuildHyperlink(const std::string& address, const std::string& text) const;

    // Trim: the trimmer beside the program, or "" (with its message) when it is missing.
    std::string FindTrimmer(const std::string& programFolder) const;
    // Starts the trimmer on the files the trim dialog left, from the intro time to the cut's
    // length less its outro; false (with its message) when the cut or the start failed.
    bool StartTrimmer(const std::string& trimmer, const std::string& input, const std::string& output,
                      int nThrottle);

    // Text helpers the window and the callers share.
    static std::string TagTextToStored(const std::string& text);
    static std::string StoredTagToText(const std::string& stored);
    static std::string FormatHundredths(int64_t ms);
    // The trimmer's end point in ms: length minus outro, at least 1.
    static int64_t TrimEndPointMs(int64_t lengthMs, const std::string& outroText);
    static std::string FormatTrimEndPoint(int64_t ms);
    // The trimmer's arguments, the program first.
    static std::vector<std::string> TrimArguments(const std::string& trimmer, const std::string& input,
                                                  const std::string& output, const std::string& introText,
                                                  int64_t endPointMs, int nThrottle);

    // Members the callers set before Open and read after the run.
    std::string m_strPath;
    int m_nMode = kModeEdit;
    CAudioFileHeader* m_pHeader = nullptr;
    std::string m_strSourcePath;
    std::string m_strDestinationPath;
    bool m_bNoMosStatus = false;
    std::string m_strFileName;
    std::string m_strCreated;
    std::string m_strModified;

    std::string m_strCategory, m_strStatus, m_strDescription, m_strOutcue, m_strArtist, m_strAlbum, m_strYear,
        m_strIsrc, m_strStart, m_strStop, m_strLastPlayed, m_strTimesPlayed, m_strSavedBy, m_strOutroTime,
        m_strIntroTime, m_strOutroFade, m_strIntroFade, m_strIsci, m_strTag1;
    // Start and stop as their date and time edits show them.
    std::string m_strStartDate, m_strStartTime, m_strStopDate, m_strStopTime;
    // The use boxes, by row; only the bulk form shows them.
    std::array<bool, kWavelogEditorRows> m_bUse{};
    int m_nPlayFromEnd = 10;
    std::string m_strPlayFromEnd = "10";
    std::array<uint8_t, CAudioFileHeader::kDayPartHours> m_DayParts;
    std::array<AUDIO_SEGMENT, CAudioFileHeader::kSegmentCount> m_Segments;

    const WAVELOG_EDITOR_SETTINGS& Settings() const { return m_settings; }

private:
    std::string* SavedValueField(WavelogSavedValue nValue);
    void ResolveCutName();
    void TakeHeaderFromCache();
    static void CopyHeader(const CAudioFileHeader& from, CAudioFileHeader& to);
    void ReadFileTimes();
    bool WriteHeaderToFile();
    SaveResult SavedValuesKept();
    void FillFromHeader();
    void SplitDateTime(const std::string& text, bool bStart);
    // Empty when the text is a real date and time within the years kept; otherwise the message.
    std::string DateTimeProblem(const std::string& text, bool bStart) const;
    void ApplyCommaRule();
    void WriteIntoHeader();
    bool LogPlayed();
    bool SetTimeField(std::string& field, int64_t ms);
    std::string TodayPlusDays(int nDays) const;

    WAVELOG_EDITOR_SETTINGS m_settings;
    WAVELOG_EDITOR_HOOKS m_hooks;
    WAVELOG_EDITOR_SHARED& m_shared;
    // The header of a cut as the cache holds it, and the editor's own copy that it edits.
    std::shared_ptr<CAudioFileHeader> m_cachedHeader;
    std::shared_ptr<CAudioFileHeader> m_ownHeader;
    CTime m_today;
    std::string m_strLoadedIsci;
    bool m_bCategoryTimer = false;
    uint64_t m_nCategoryDue = 0;
};
