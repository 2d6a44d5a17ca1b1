/*
 * Moves the schedule-music settings between the struct and the ini cache, and builds the history
 * file's path. Load fills the fields, Validate judges them and Save writes them back without
 * checking, so a caller validates first.
 */
#include "import/ScheduleMusicSetup.h"

#include "core/settings/CIniCache.h"
#include "core/PathText.h"

namespace
{
// Load and Save share this section and must spell their keys alike, or a saved value would not be
// read back.
constexpr const char* kSection = "Music Schedule";
} // namespace

void SCHEDULE_MUSIC_SETUP::Load(CIniCache& ini, const std::string& defaultFolder)
{
    // Only the folder's default comes from the caller; the numeric defaults here repeat the
    // struct's initializers and should change with them.
    strFolder = ini.GetString(kSection, "Folder", defaultFolder, true);
    nFilenameSeparation = ini.GetInt(kSection, "Filename Separation", 10, true);
    nArtistSeparation = ini.GetInt(kSection, "Artist Separation", 10, true);
    nDescriptionSeparation = ini.GetInt(kSection, "Description Separation", 100, true);
    nHistoryCount = ini.GetInt(kSection, "Number Of Files To Keep In History", 1000, true);
    nMaxRetries = ini.GetInt(kSection, "Max Retries For Unusable Cuts", 1000, true);
    nBreakTolerance = ini.GetInt(kSection, "BreakTolerance", 1, true);
}

std::string SCHEDULE_MUSIC_SETUP::Validate() const
{
    // The first failing separation decides the message. Zero passes and -1 is refused; the other
    // numbers are not checked.
    if (nFilenameSeparation < 0)
        return "The Filename Separation must be greater than or equal to zero.";
    if (nArtistSeparation < 0)
        return "The Artist Separation must be greater than or equal to zero.";
    if (nDescriptionSeparation < 0)
        return "The Description Separation must be greater than or equal to zero.";
    return {};
}

void SCHEDULE_MUSIC_SETUP::Save(CIniCache& ini) const
{
    ini.PutString(kSection, "Folder", strFolder);
    ini.PutInt(kSection, "Filename Separation", nFilenameSeparation);
    ini.PutInt(kSection, "Artist Separation", nArtistSeparation);
    ini.PutInt(kSection, "Description Separation", nDescriptionSeparation);
    ini.PutInt(kSection, "Number Of Files To Keep In History", nHistoryCount);
    ini.PutInt(kSection, "Max Retries For Unusable Cuts", nMaxRetries);
    ini.PutInt(kSection, "BreakTolerance", nBreakTolerance);
}

std::string ScheduleMusicHistoryPath(const std::string& userFolder)
{
    // The "ScheduleMusic" subfolder need not exist yet: CScheduleMusicHistory::Write creates it.
    return AppendBackslash(userFolder) + "ScheduleMusic/History.log";
}
