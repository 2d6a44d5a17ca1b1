#pragma once

#include <cstdint>
#include <string>

// How the voice-tracking screen writes times.

// A length as the screen shows it: hours and minutes only when not 0, then seconds and tenths
// ("01:15.3", "05.3", "01:02:03.4").
std::string FormatVoiceTrackLength(int64_t nMs);
// Seconds and tenths as the countdowns show them: "75.3".
std::string FormatSecondsTenths(int64_t nMs);
// Seconds and hundredths: 10250 gives "10.25".
std::string FormatSeconds(int nMs);
// Whole seconds, then at most tenths and hundredths after a '.': "10.25" gives 10250, "3.5" 3500,
// "7" 7000, "" 0. Only the first 29 characters count.
int ParseSecondsToMs(const std::string& text);
