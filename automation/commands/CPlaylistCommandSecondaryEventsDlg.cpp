/*
 * Supplies the choice lists for a line's secondary events and turns an edited time of day into a
 * CTime on one fixed day.
 */
#include "automation/commands/CPlaylistCommandSecondaryEventsDlg.h"

std::vector<std::string> CPlaylistCommandSecondaryEventsDlg::EventChoices(const std::vector<std::string>& customCommandNames)
{
    std::vector<std::string> choices{"None"};
    // The list has 101 entries whatever is passed in: with three names, indexes 4 to 100 are
    // blank, and names past the hundredth are left out.
    for (int n = 0; n < kCustomCommands; ++n)
        choices.push_back(n < static_cast<int>(customCommandNames.size()) ? customCommandNames[static_cast<size_t>(n)]
                                                                           : std::string());
    return choices;
}

std::vector<std::string> CPlaylistCommandSecondaryEventsDlg::TimingChoices()
{
    return {"After Start", "Before End", "Absolute"};
}

CTime CPlaylistCommandSecondaryEventsDlg::TimeOnBaseDay(int nHours, int nMinutes, int nSeconds)
{
    return CTime(2000, 1, 1, nHours, nMinutes, nSeconds);
}
