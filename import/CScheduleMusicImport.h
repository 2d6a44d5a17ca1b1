#pragma once

#include "import/CImportLogStatusDlg.h"
#include "import/ScheduleMusicHistory.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

// The schedule-music import: the log import with no log, whose carts are picked at random from
// the audio files of one music folder ([Music Schedule] "Folder"), keeping the same file, artist
// and title the set numbers of picks apart. The picks are remembered in the user's
// "ScheduleMusic/History.log" from one run to the next.
class CScheduleMusicImport : public CImportLogStatusDlg
{
public:
    // Candidates taken from the folder listing in one step.
    static constexpr int kListingBatch = 50;

    CScheduleMusicImport(const AUTOMATION_SERVICES& services, IMPORT_LOG_HOOKS hooks);

    const std::vector<std::string>& Candidates() const { return m_candidates; }
    const CScheduleMusicHistory& History() const { return m_history; }
    std::string HistoryPath() const;

protected:
    bool ListMusicFolder(bool* pDone) override;
    bool PickNextCart() override;
    void UndoLastPick() override;
    void WriteHistory() override;

private:
    void ReadPickSettings();
    void ReadHistory();
    int RandomStart(size_t nCandidates);
    // Whether the candidate is found with a header, not refused and far enough from its last picks.
    bool IsUsable(const std::string& path);

    const AUTOMATION_SERVICES& m_pickServices;
    std::string m_strFolder;
    CScheduleMusicHistory::SEPARATION m_separation;
    int m_nKeep = 1000;

    bool m_bListing = false;
    std::filesystem::directory_iterator m_listing;
    std::vector<std::string> m_candidates;

    CScheduleMusicHistory m_history;
    std::mt19937 m_random;
};
