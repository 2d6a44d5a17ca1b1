/*
 * Finds the settings key and built-in colour of a command type and turns stored colour text into a
 * COLORREF. ColorKeyOfType goes from the type id through kButtonOfType to an entry of kKeys, whose
 * key name and default are what ReadDeckColor takes. ReadDeckColor fetches the text from the
 * settings and leaves its meaning to ParseDeckColorText. The tables are constant, so no call order
 * is needed.
 */
#include "automation/deck/DeckCommandColors.h"

#include "automation/commands/CommandTypes.h"
#include "core/settings/CIniCache.h"

#include <array>
#include <cstdlib>

namespace
{
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kYellow = RGB(245, 245, 0);
constexpr COLORREF kBrown = RGB(150, 100, 0);

// The position in this table is the button number that kButtonOfType stores, so moving or
// inserting an entry recolours other command types unless that table changes too. The control ids
// do not follow the position: "GoTo" is entry 7 but has id 1580.
constexpr std::array<DECK_COLOR_KEY, kCommandColorButtons> kKeys{{
    {1583, "PlayByName", kGreen},        {1584, "RecordByName", kMagenta},     {1585, "WaitUntil", kRed},
    {1586, "DelayFor", kRed},            {1587, "LatchChannel", kRed},         {1588, "PulseChannel", kRed},
    {1589, "SetClock", kRed},            {1580, "GoTo", kRed},                 {1591, "Skip", kBlack},
    {1581, "Stop", kRed},                {1595, "NetworkOn", kRed},            {1598, "NetworkOff", kRed},
    {1599, "Load", kBrown},              {2700, "WaitForClosure", kRed},       {1601, "WaitForKey", kRed},
    {1602, "WaitForChannel", kRed},      {1592, "Label", kBlue},               {1582, "GoSub", kRed},
    {4024, "Return", kRed},              {1590, "PlayRotationByName", kGreen}, {1593, "RotReset", kYellow},
    {1594, "ComTalk", kRed},             {1596, "If", kRed},                   {1597, "PulseWait", kRed},
    {2598, "Custom", kBlack},            {1600, "Scheduled Break", kBlue},     {2601, "HexTalk", kYellow},
    {2602, "Scheduled Music", kBlue},    {1603, "Export", kYellow},            {1604, "BeHereAt", kBrown},
    {1605, "Import", kRed},              {1606, "PlayWave", kGreen},           {1607, "RecordWave", kMagenta},
    {1608, "Log", kRed},                 {1609, "Web", kMagenta},              {1610, "Sync", kBlue},
    {1611, "ScheduleRotation", kGreen},  {1612, "PlayRotationWave", kGreen},   {1613, "Check", kRed},
    {1614, "ChangePath", kGreen},        {1615, "Email", RGB(245, 0, 245)},    {1616, "ControlDeck", RGB(220, 128, 29)},
    {1617, "ScheduledWeb", RGB(0, 0, 245)}, {1618, "SetEndTime", RGB(0, 0, 245)}, {1619, "Splice", RGB(245, 0, 245)},
    {1620, "IfDay", RGB(245, 0, 0)},     {1621, "IfMonth", RGB(245, 0, 0)},    {1622, "IfYear", RGB(245, 0, 0)},
    {1623, "Run", RGB(245, 128, 0)},     {1624, "Day", RGB(0, 0, 245)},        {1625, "HotLoad", kBlack},
    {1626, "Packager", kBlack},          {1627, "ForceInputChannel", kBlack},  {1628, "FileTransfer", kBlack},
    {1629, "TextToWave", kBlack},        {1630, "PlayVideoFile", kGreen},      {1631, "Confirm", kBlack},
    {1632, "GetMedia", kBlack},          {1633, "Comment", kRed},              {1634, "PlayVideoSegment", kGreen},
    {1635, "PlayVideoLowLevel", kGreen}, {1636, "Segue", kGreen},              {1637, "Record", kGreen},
    {1638, "Router", kRed},
}};

// Position of "Skip" in kKeys, and the number kButtonOfType holds for types without a key of their
// own. Type 4 maps to button 2, "WaitUntil", while type 26 maps to 8 and shares "Skip".
constexpr int kSkipButton = 8;

// The button of each type id 0 to 73.
constexpr std::array<int, kPlaylistCommandTypeCount> kButtonOfType{
    0,  1,  8,  8,  2,  3,  4,  5,  6,  7,  // 0-9
    8,  9,  8,  8,  10, 11, 12, 13, 14, 15, // 10-19
    16, 17, 18, 19, 20, 21, 8,  22, 23, 24, // 20-29
    25, 26, 27, 28, 29, 30, 31, 32, 33, 34, // 30-39
    35, 37, 38, 39, 40, 41, 42, 43, 44, 45, // 40-49
    46, 47, 48, 49, 50, 51, 52, 53, 54, 55, // 50-59
    56, 57, 58, 60, 8,  59, 8,  8,  61, 62, // 60-69
    63, 36, 8,  8,                          // 70-73
};

// strtol stops at the first character that is not part of the number, so "128,0" gives 128, and
// text without a leading number gives 0. The copy is needed because a string_view need not end in
// a zero byte.
int NumberAt(std::string_view text)
{
    return static_cast<int>(std::strtol(std::string(text).c_str(), nullptr, 10));
}
} // namespace

std::span<const DECK_COLOR_KEY> DeckColorKeys()
{
    return kKeys;
}

const DECK_COLOR_KEY& ColorKeyOfType(int nType)
{
    // An id outside the table falls back to "Skip" instead of indexing past the array.
    if (nType < 0 || nType >= kPlaylistCommandTypeCount)
        return kKeys[kSkipButton];
    return kKeys[static_cast<size_t>(kButtonOfType[static_cast<size_t>(nType)])];
}

COLORREF ParseDeckColorText(std::string_view text, COLORREF crDefault)
{
    // Only the exact marker text stands for the default; any other text is read as numbers.
    if (text == kDefaultColorText)
        return crDefault;
    // Each number is read after the next comma; without one the reading stays where it was.
    const int red = NumberAt(text);
    // "255,128,0" gives red 255, leaves "128,0" for green 128, then "0" for blue. With a comma
    // missing, the last number is read again: "10,20" gives 10, 20, 20.
    const size_t first = text.find(',');
    std::string_view rest = first == std::string_view::npos ? text : text.substr(first + 1);
    const int green = NumberAt(rest);
    const size_t second = rest.find(',');
    rest = second == std::string_view::npos ? rest : rest.substr(second + 1);
    const int blue = NumberAt(rest);
    return RGB(red, green, blue);
}

COLORREF ReadDeckColor(CIniCache* pSettings, const std::string& section, const std::string& key, COLORREF crDefault)
{
    if (!pSettings)
        return crDefault;
    // The marker is passed as the fallback text, so a missing key ends up as crDefault through the
    // same path as a key that holds the marker.
    return ParseDeckColorText(pSettings->GetString(section, key, kDefaultColorText, true), crDefault);
}
