#pragma once

#include "stationio/NowPlayingDeckSettings.h"
#include "stationio/NowPlayingItem.h"

#include <string>
#include <vector>

// The RDS or satellite-radio encoder line of an item in one of the ten formats, as the texts
// to write one after the other (INOVONICS sends two, 50 ms apart; the others one). Metadata
// reaches the encoder without control characters, so no field can end a record early.
std::vector<std::string> RenderEncoderLines(int32_t nFormat, const NOW_PLAYING_ITEM& item, const std::string& cutName,
                                            const SXM_SETTINGS& sxm);

// The SXM message: "DM", the delimiter, the body length (three digits), the delimiter, the XOR
// checksum of the body (two hex digits), the delimiter and the body; a line feed when set.
std::string RenderSxmMessage(const NOW_PLAYING_ITEM& item, const SXM_SETTINGS& sxm);

// The gap between INOVONICS's two lines.
constexpr int kInovonicsGapMs = 50;
