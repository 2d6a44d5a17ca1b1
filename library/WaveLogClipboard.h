#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The media log's copy of cuts for the automation decks: playlist command records, as a deck
// pastes them, under the registered clipboard format "QV_AUTOMATION".
namespace WaveLogClipboard
{
constexpr const char* kFormatName = "QV_AUTOMATION";
// The clipboard's type for that format.
constexpr const char* kMimeType = "application/x-QV_AUTOMATION";
constexpr uint16_t kTypePlayWave = 36;
constexpr uint16_t kTypePlayVideo = 59;
// Paths this long or longer fit only the new playlist format.
constexpr size_t kOldFormatPathLimit = 51;

// A Play Wave line of the path: type 36, its length, tags 0-2 (file, import-log line and file).
void AppendPlayWaveRecord(std::vector<uint8_t>& buffer, int& position, const std::string& path);
// A Play Video line (mode 1) that plainly plays the path (action 2).
void AppendPlayVideoRecord(std::vector<uint8_t>& buffer, int& position, const std::string& path);

// The block for the clipboard: a 32-bit 0, a 32-bit count of records less one, the records, and
// ten zero bytes. In TV mode only video files become records, otherwise only the program's
// audio types; empty when no path gave one.
std::vector<uint8_t> BuildBlock(const std::vector<std::string>& paths, bool bTVMode, bool bNewPlaylistFormat);
} // namespace WaveLogClipboard
