#pragma once

#include "platform/CTime.h"

#include <array>
#include <string>
#include <vector>

// "Secondary Events": copies of a line's six events (0 none, n custom command n), their timings
// (0 after start, 1 before end, 2 absolute) and their times, of which only the time of day is
// edited. No widgets: the window shows the lists and hands back what was chosen.
class CPlaylistCommandSecondaryEventsDlg
{
public:
    static constexpr int IDD = 656;
    static constexpr int kEvents = 6;
    static constexpr int kCustomCommands = 100;

    // "None" and the names of the custom commands in order (empty names keep their place).
    static std::vector<std::string> EventChoices(const std::vector<std::string>& customCommandNames);
    static std::vector<std::string> TimingChoices();
    // The edited time: the time of day on 1 January 2000.
    static CTime TimeOnBaseDay(int nHours, int nMinutes, int nSeconds);

    std::array<int, kEvents> m_nEventCommand{};
    std::array<int, kEvents> m_nEventTiming{};
    std::array<CTime, kEvents> m_EventTime;
};
