/*
 * Supplies the rows of a deck selector and remembers which one is chosen. The constructor reads a
 * playlist name per deck from its play-state file; RowTexts later prefers the live state of an
 * open deck over that name.
 */
#include "automation/CAutomateSelector.h"

#include "platform/CFile.h"

#include <fmt/printf.h>

#include <algorithm>

CAutomateSelector::CAutomateSelector(std::string playStateFolder, int nMaxAutomates, int nRememberedDeck,
                                     DeckState deckState)
    : m_nSelected(std::max(0, nRememberedDeck)), m_deckState(std::move(deckState))
{
    const int nRows = std::clamp(nMaxAutomates, 0, kMaxRows);
    for (int nDeck = 0; nDeck < nRows; ++nDeck)
        m_closedNames.push_back(ReadPlayStateName(playStateFolder, nDeck));
}

std::string CAutomateSelector::Caption(bool bVideoMode)
{
    return bVideoMode ? "Sorrendo Master Control - Deck Selector" : "Automate - Mallowby - Deck Selector";
}

std::string CAutomateSelector::ReadPlayStateName(const std::string& folder, int nDeckIndex)
{
    CFile file;
    std::string line;
    // The folder ends in a separator, as the decks' own file names take it.
    if (file.Open(fmt::sprintf("%sWinPlayState%d.DAT", folder, nDeckIndex), CFile::modeRead | CFile::shareDenyNone))
    {
        try
        {
            char buffer[500] = {};
            const unsigned nRead = file.Read(buffer, sizeof(buffer) - 1);
            line.assign(buffer, nRead);
            // The explicit length 3 makes the NUL a delimiter too; without it the string would end
            // before the NUL.
            line = line.substr(0, line.find_first_of(std::string("\r\n\0", 3)));
        }
        catch (...)
        {
            line.clear(); // an unreadable file names no playlist
        }
    }
    if (line.empty())
        line = "New Playlist,0,1,1,0";
    // The name is the text before the first comma, cut to kNameLength. With no comma, find gives
    // npos and the limit alone applies, so the fallback line yields "New Playlist".
    return line.substr(0, std::min(line.find(','), static_cast<size_t>(kNameLength)));
}

std::array<std::string, 3> CAutomateSelector::RowTexts(int nRow, const std::string& deckName) const
{
    // Asked anew on each call, whereas the names of closed decks stay as read at construction. For
    // a closed deck nRow must be a valid row, as it indexes that list.
    const SELECTOR_DECK deck = m_deckState ? m_deckState(nRow) : SELECTOR_DECK{};
    const std::string& playlist = deck.bOpen ? deck.strPlaylist : m_closedNames[static_cast<size_t>(nRow)];
    return {deckName, playlist, deck.bOpen && deck.bRunning ? "Active" : "Idle"};
}

bool CAutomateSelector::Choose(int nRow)
{
    if (nRow < 0 || nRow >= RowCount())
        return false;
    // Reached only for an existing row; a refused one leaves the earlier selection in place.
    m_nSelected = nRow;
    return true;
}
