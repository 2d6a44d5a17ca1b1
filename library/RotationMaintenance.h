#pragma once

#include "platform/CTime.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class CAudioFileHeader;
class CAudioFileHeaderCache;

// The rotation engine's look-up of one rotation entry, as the rotation checks ask it: found or
// not, the cut's full path and its header (null when it has none). In the program the
// automation's rotation engine answers it; CFolderRotationCutLookup resolves entries by file name
// alone.
class IRotationCutLookup
{
public:
    virtual ~IRotationCutLookup() = default;
    virtual bool GetAudioFileFast(const std::string& defaultFolder, const std::string& entry, const CTime& reference,
                                  int nDepth, std::string& path, std::shared_ptr<CAudioFileHeader>& header) = 0;
};

// An entry is a path, or a name in the default folder ("intro" is "intro.wav").
class CFolderRotationCutLookup : public IRotationCutLookup
{
public:
    explicit CFolderRotationCutLookup(CAudioFileHeaderCache* pCache) : m_pCache(pCache) {}
    bool GetAudioFileFast(const std::string& defaultFolder, const std::string& entry, const CTime& reference,
                          int nDepth, std::string& path, std::shared_ptr<CAudioFileHeader>& header) override;

private:
    CAudioFileHeaderCache* m_pCache;
};

namespace RotationMaintenance
{
// A path already named as a rotation cut: "-R", two digits, a dot and three letters at its end.
bool IsRotationCut(const std::string& path);
// "%s-R%02d%s": the n-th cut of the rotation whose path without extension is base.
std::string RotationCutName(const std::string& base, int n, const std::string& extension);
// The cut's length as the check's report writes it.
std::string FormatCutLength(int64_t ms);
// "MM/DD/YYYY HH:MM:SS" (the time may be left out, or its seconds), read strictly: false for
// anything else, so an empty or garbled date never counts as a moment.
bool ParseStopDate(const std::string& text, CTime& when);

// Add To Rotation with the source cut and the chosen rotation; false with the message (caption
// "Error") when it ended early.
bool AddToRotation(const std::string& source, const std::string& rotation, std::string& message);
// The source checks before the rotation is chosen.
bool CheckAddSource(const std::string& source, std::string& message);
} // namespace RotationMaintenance

// What the check found of one entry, as the Delete dialog shows it.
struct ROTATION_CHECK_ENTRY
{
    std::string strStatus;
    std::string strEntry;
    std::string strRotationPath;
    std::string strDescription;
    std::string strLength;
    std::string strIsci;
    std::string strStopDate;
};

// Check Rotations over one rotation file at a time: missing cuts, cuts not yet valid and cuts
// that stop within the warning window are reported, and the person decides per entry.
class CRotationCheck
{
public:
    enum Result
    {
        kCancel = 2,
        kIgnore = 4195,
        kDeleteFile = 4196,
        kDeleteRef = 4197,
        kIgnoreRest = 4198,
    };
    static constexpr int kLookupDepth = 10;

    CRotationCheck(IRotationCutLookup& lookup, std::string defaultPlayPath, const CTime& endOfDay,
                   const CTime& warningStart);

    // The end of the chosen day, and midnight the chosen number of days before it.
    static CTime EndOfDay(const CTime& chosenDate);
    static CTime WarningStart(const CTime& endOfDay, int nDays);
    // "%s%04d_%02d_%02d %02d_%02d_%02d CheckRotationsReport.txt"
    static std::string ReportPath(const std::string& logsFolder, const CTime& now);

    // Checks one file of the folder (other types are passed over with kIgnore); the last choice.
    int CheckRotationFile(std::ostream& report, const std::string& path, bool bIgnoreAll);

    // The Delete dialog; answers one of the results.
    std::function<int(const ROTATION_CHECK_ENTRY&)> AskDelete;
    std::function<CTime()> Now = [] { return CTime::GetCurrentTime(); };
    std::function<bool(const std::string& path)> RemoveFile;

private:
    void Log(std::ostream& report, const std::string& path, const std::string& entry, const std::string& text) const;

    IRotationCutLookup& m_lookup;
    std::string m_strDefaultPlayPath;
    CTime m_endOfDay;
    CTime m_warningStart;
};

// Relocate: the cuts that the rotations of one folder name in the old audio folder move to the
// new one, and their lines follow them.
class CRotationRelocation
{
public:
    std::string m_strRotationsFolder;
    std::string m_strOldFolder;
    std::string m_strNewFolder;
    std::string m_strBackupFolder;
    CTime m_stamp;
    std::function<void(const std::string& status)> ShowStatus;

    // "%s%04d_%02d_%02d %02d_%02d_%02d Move_Rotations_Report.txt"
    static std::string ReportPath(const std::string& logsFolder, const CTime& now);
    // Gives the folders their separators and creates the new and backup folders.
    void PrepareFolders();
    // Every rotation list of the rotations folder.
    void Run(std::ostream& report);
    void RewriteRotationFile(std::ostream& report, const std::string& path);

private:
    bool IsInOldFolder(const std::string& entry) const;
};
