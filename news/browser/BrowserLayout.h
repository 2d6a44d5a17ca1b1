#pragma once

#include <array>
#include <ctime>
#include <string>

// The stored layout and the fixed texts of a wire browser window.
namespace BrowserLayout
{

constexpr int kMaxSize = 3000;
constexpr std::array<int, 4> kDefaultColumns = {180, 100, 100, 100};
constexpr int kDefaultListHeight = 600;
constexpr int kDefaultButtonsHeight = 55;
constexpr int kMinSavedButtonsHeight = 40;

// "%d,%d,%d,%d": true only for four numbers, each 0 to 3000.
bool ParseColumns(const std::string& text, std::array<int, 4>& widths);
std::string FormatColumns(const std::array<int, 4>& widths);
bool ColumnsFit(const std::array<int, 4>& widths, int nMax);
// A stored size above 3000 or below 0 (a hand-edited file) gives the default.
int ListHeight(int nStored);
int ButtonsHeight(int nStored);
// The button bar's height as saved: at least 40.
int SavedButtonsHeight(int nHeight);

// "Wires - Fennimar - <name> as of HH:MM:SS Browser".
std::string Title(const std::string& resultName, const std::tm& now);
// "<slug>.<user>.MM-DD-YYYY.HH-MM-S.txt" (seconds without a leading zero).
std::string ArchiveFileName(const std::string& slug, const std::string& user, const std::tm& now);
// Words of a script pane's text for the reading time: runs between blanks (CR and tab count as
// blanks) that hold a letter or digit and no bracketed text; the run after the last blank is
// not counted.
int CountArchiveWords(const std::string& text);

} // namespace BrowserLayout
