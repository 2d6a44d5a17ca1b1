#pragma once

#include "stationio/NowPlayingDeckSettings.h"
#include "stationio/NowPlayingItem.h"

#include <string>

// The now-playing file in one of four layouts (Offset, SecureNet XML, Orban XML,
// StreamMyStation), written to a local folder, an FTP path (through the file class, uploaded on
// close) or an HTTP path (uploaded with a PUT).
class CNowPlayingFileOutput
{
public:
    static std::string Render(const NOW_PLAYING_DECK_SETTINGS& deck, const NOW_PLAYING_ITEM& item,
                              const std::string& cutName);
    // The target: path and name, with the date and time in front of the name when asked.
    static std::string FileName(const NOW_PLAYING_DECK_SETTINGS& deck, const CTime& time);
    // Writes the text with every LF as CR LF. False when the file could not be written.
    static bool WriteFile(const std::string& path, const std::string& text);
    // Both in one; false when the file was skipped.
    static bool Write(const NOW_PLAYING_DECK_SETTINGS& deck, const NOW_PLAYING_ITEM& item, const std::string& cutName);

    // The Offset layout's record and its right-aligned duration.
    static std::string OffsetRecord(const NOW_PLAYING_DECK_SETTINGS& deck, const NOW_PLAYING_ITEM& item,
                                    const std::string& cutName);
    static std::string OffsetDuration(int seconds);
    // Text for a CDATA section: valid UTF-8 (other bytes taken as Windows-1252), no control
    // characters, and "]]>" split so it cannot end the section.
    static std::string CdataText(const std::string& text);
    // Text as valid UTF-8 (other bytes taken as Windows-1252), without control characters.
    static std::string Utf8Text(const std::string& text);
    // Text for element content, escaped.
    static std::string XmlText(const std::string& text);
};
