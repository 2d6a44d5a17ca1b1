#pragma once

#include <string>

class CIniCache;

// The [Music Schedule] settings as the Schedule Music Setup dialog edits them.
struct SCHEDULE_MUSIC_SETUP
{
    std::string strFolder;
    int nFilenameSeparation = 10;
    int nArtistSeparation = 10;
    int nDescriptionSeparation = 100;
    int nHistoryCount = 1000;
    int nMaxRetries = 1000;
    int nBreakTolerance = 1;

    // Reads the seven keys, each created with its default when missing.
    void Load(CIniCache& ini, const std::string& defaultFolder);
    // The message that refuses the values, empty when they may be saved.
    std::string Validate() const;
    void Save(CIniCache& ini) const;
};

// "<user folder>ScheduleMusic/History.log": the picks the schedule-music import remembers.
std::string ScheduleMusicHistoryPath(const std::string& userFolder);
