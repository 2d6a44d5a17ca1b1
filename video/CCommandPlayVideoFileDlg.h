#pragma once

#include "automation/commands/CCommandDlg.h"
#include "platform/CTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CAudioFileHeader;
class CIniCache;

// "Play Video File": the request, file, not-before time, expiry and the part of the file a low-
// level or segment line plays: the whole file, one of the file's segments, or a custom range
// from the four offsets.
class CCommandPlayVideoFileDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 560;
    static constexpr const char* kHelpTopic = "CommandPlayVideoFileDlg";
    static constexpr const char* kActions[] = {"Queue Copy", "Queue Buffer",      "Queue Play",
                                               "StopAllOperations", "ClearQueue", "ClearLastFrame"};
    static constexpr const char* kExpiries[] = {"When completed", "In 1 hour", "In 2 hours", "In 3 hours"};
    static constexpr int64_t kWholeDayMs = 86399999;

    CCommandPlayVideoFileDlg() : CCommandDlg(IDD, "Play Video File") {}

    // Fetches the file's header for the ranges; maxAgeMs 0 reads the file afresh.
    std::function<std::shared_ptr<CAudioFileHeader>(const std::string& path, int64_t maxAgeMs)> GetHeader;
    // An OK/Cancel question; true on OK. None: the answer is OK.
    std::function<bool(const std::string& text, const std::string& caption)> AskOkCancel;
    // The file chooser started at the given name; true on OK with the full name chosen.
    std::function<bool(std::string& path)> ChooseFile;
    // The line's secondary events editor.
    std::function<void()> EditEvents;
    // Where the segment picker keeps its column widths; may be null.
    CIniCache* m_pSettings = nullptr;

    // Opening: the lists' rules, the header, the chosen kind of range and the four offsets.
    void OnInitDialog();
    // The file-name, not-before and expiry controls are shown unless the line was saved as a
    // Queue Buffer request.
    bool FileControlsShown() const { return m_nAction != 1; }
    bool NotBeforeShown() const { return FileControlsShown() && m_bShowNotBefore; }
    bool ExpiryShown() const { return FileControlsShown() && m_bShowExpiry; }
    // Recomputes start, end and the current length from the chosen kind of range and offsets.
    void UpdateSegmentControls();
    void ChooseSegmentNumber(bool bSegment);
    // Checking one start box clears the other; the same for the end boxes.
    void SetStartFromBeginning(bool bOn);
    void SetStartFromEnd(bool bOn);
    void SetEndAtOffset(bool bOn);
    void SetFixedLength(bool bOn);
    // A new file: its header is fetched and the ranges follow it.
    void SetFileName(const std::string& path);
    // "&Browse": the chooser on the current name; on OK the new file's header and ranges. True
    // when a file was chosen.
    bool OnBrowse();
    // "&Segment": a fresh copy of the file's header for the picker; null when it has none.
    std::shared_ptr<CAudioFileHeader> SegmentPickerHeader();
    // The picker's OK: the header is read again and, when the file still has one, the picked
    // segment is played.
    void OnSegmentPicked(int nIndex);
    bool OnOK() override;

    int32_t m_nAction = 2;   // the line's action on entry, and on OK
    std::string m_strFileName;
    CTime m_NotBefore;
    int32_t m_nExpiryIndex = 0;
    bool m_bKeepLastFrame = false;
    bool m_bHideCommand = false;
    bool m_bShowNotBefore = true;
    bool m_bShowExpiry = true;
    bool m_bFixedLength = false;
    bool m_bEndAtOffset = false;
    bool m_bStartFromBeginning = false;
    bool m_bStartFromEnd = false;
    int64_t m_n64Start = 0;
    int64_t m_n64End = 0;
    int32_t m_nComboIndex = 2;
    std::shared_ptr<CAudioFileHeader> m_pHeader;
    std::string m_strSegmentLength;
    bool m_bSegmentChosen = true;
    bool m_bCustomChosen = false;
    int32_t m_nSegment = 0;
    // The values of the four time edits: start (from the beginning), offset from the end, end,
    // fixed length.
    int64_t m_n64StartEdit = 0;
    int64_t m_n64FromEndEdit = 0;
    int64_t m_n64EndEdit = 0;
    int64_t m_n64LengthEdit = 0;

private:
    int64_t Length() const;
    void ShowOffsets(int64_t length);
};

// "Play Video File Data": the display text (SKU) of a Play Video line, at most 30 characters.
class CCommandPlayVideoFileDataDlg : public CCommandDlg
{
public:
    static constexpr int IDD = 633;
    static constexpr int kMaxLength = 30;
    static constexpr const char* kHelpTopic = "CommandPlayVideoFileDataDlg";

    CCommandPlayVideoFileDataDlg() : CCommandDlg(IDD, "Play Video File Data") {}

    bool OnOK() override;

    std::string m_strDisplay;
};
