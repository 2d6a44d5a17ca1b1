#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CIniCache;

// What the deck selector shows of one deck.
struct SELECTOR_DECK
{
    bool bOpen = false;    // the deck has a window
    bool bRunning = false; // its playlist runs
    std::string strPlaylist;
    std::array<int, 3> audioCards{}; // the window's three audio card numbers, from 0
    int nLine = 0;                   // the line shown, counted from 1
    std::string strCommand;          // the current line's command name
    std::string strStatus;           // running: the current line's status text
    int64_t nRunningSeconds = 0;     // running: seconds since the playlist started
};

// The deck selector's rows and its choice: a row per deck up to "MaxAutomates" (at most 50), the
// playlist names of closed decks read from their play-state files when it opens, and the deck
// chosen last, which the caller keeps for the run of the program. No widgets.
class CAutomateSelector
{
public:
    static constexpr int kMaxRows = 50;
    static constexpr int kNameLength = 61;
    static constexpr const char* kInvalidCaption = "Invalid Selection";
    static constexpr const char* kInvalidText =
        "The playlist that you have selected is not valid.\nPlease select a different playlist.";

    using DeckState = std::function<SELECTOR_DECK(int nDeckIndex)>;

    // playStateFolder: the system data folder (ending in a separator) of the decks' play-state files.
    CAutomateSelector(std::string playStateFolder, int nMaxAutomates, int nRememberedDeck, DeckState deckState);

    static std::string Caption(bool bVideoMode);
    // The playlist name of a deck's play-state file: the text before the first comma of its
    // first line; "New Playlist" when the file is missing, unreadable or empty.
    static std::string ReadPlayStateName(const std::string& folder, int nDeckIndex);

    int RowCount() const { return static_cast<int>(m_closedNames.size()); }
    int RememberedDeck() const { return m_nSelected; }
    static constexpr int kColumns = 8;
    static constexpr const char* kSection = "Automation Selector";
    // The texts of a row's eight columns: deck name, playlist, audio cards (empty in video mode),
    // activity, line, command, status and running time ("%d:%02d:%02d:%02d", days first).
    std::array<std::string, kColumns> RowTexts(int nRow, const std::string& deckName, bool bVideoMode = false) const;
    // "Width 1" to "Width 8" of [Automation Selector], created with their defaults when missing;
    // StoreColumnWidths writes each width that differs from the stored one.
    static std::array<int, kColumns> ReadColumnWidths(CIniCache* pSettings);
    static void StoreColumnWidths(CIniCache* pSettings, const std::array<int, kColumns>& widths);
    // Takes the row as the chosen deck; false (nothing chosen) when it is no deck's row.
    bool Choose(int nRow);

private:
    std::vector<std::string> m_closedNames;
    int m_nSelected;
    DeckState m_deckState;
};
