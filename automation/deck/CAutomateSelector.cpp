/*
 * Supplies the row texts, column widths and choice of a deck list. The constructor reads the
 * closed decks' playlist names once, and their number fixes the row count. RowTexts asks the deck
 * callback afresh on each call and uses the stored name while the deck has no window.
 */
#include "automation/deck/CAutomateSelector.h"

#include "automation/playlist/PlaylistFileRecords.h"

#include "core/settings/CIniCache.h"
#include "platform/CFile.h"

#include <fmt/printf.h>

#include <algorithm>

CAutomateSelector::CAutomateSelector(std::string playStateFolder, int nMaxAutomates, int nRememberedDeck,
                                     DeckState deckState)
    : m_nSelected(std::max(0, nRememberedDeck)), m_deckState(std::move(deckState))
{
    // A count of 80 gives 50 rows, and a negative one gives none.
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
            // The explicit length 3 keeps the zero byte in the search set, so the line ends at the
            // first CR, LF or zero byte. If none is found, the whole text read is kept.
            line = line.substr(0, line.find_first_of(std::string("\r\n\0", 3)));
        }
        catch (...)
        {
            line.clear(); // an unreadable file names no playlist
        }
    }
    // Shaped like a play-state line, so it takes the same comma cut and decoding as text from a
    // file.
    if (line.empty())
        line = "New Playlist,0,1,1,0";
    // Cut after decoding, so that an encoded comma counts as the one character it shows.
    return DecodePlayStateName(line.substr(0, line.find(','))).substr(0, kNameLength);
}

std::array<std::string, CAutomateSelector::kColumns> CAutomateSelector::RowTexts(int nRow, const std::string& deckName,
                                                                                bool bVideoMode) const
{
    // Without a callback the deck counts as closed. For a closed deck nRow must lie between 0 and
    // RowCount() - 1, as it indexes the stored names directly.
    const SELECTOR_DECK deck = m_deckState ? m_deckState(nRow) : SELECTOR_DECK{};
    if (!deck.bOpen)
        return {deckName, m_closedNames[static_cast<size_t>(nRow)], bVideoMode ? "" : "?", "Idle", "?", "?",
                "Playlist not loaded yet.", ""};
    // The total is split into days, hours, minutes and seconds: 93784 shows as 1:02:03:04.
    const int64_t n = deck.nRunningSeconds;
    return {deckName,
            deck.strPlaylist,
            bVideoMode ? std::string()
                       : fmt::sprintf("%d/%d/%d", deck.audioCards[0] + 1, deck.audioCards[1] + 1, deck.audioCards[2] + 1),
            deck.bRunning ? "Active" : "Idle",
            std::to_string(deck.nLine),
            deck.strCommand,
            deck.bRunning ? deck.strStatus : std::string(),
            deck.bRunning ? fmt::sprintf("%0d:%02d:%02d:%02d", n / 86400, n / 3600 % 24, n / 60 % 60, n % 60)
                          : std::string()};
}

std::array<int, CAutomateSelector::kColumns> CAutomateSelector::ReadColumnWidths(CIniCache* pSettings)
{
    constexpr std::array<int, kColumns> kDefaults{135, 100, 55, 55, 55, 150, 250, 100};
    std::array<int, kColumns> widths = kDefaults;
    // Null settings skip the loop and leave the defaults.
    for (size_t n = 0; n < widths.size() && pSettings; ++n)
        widths[n] = pSettings->GetInt(kSection, fmt::sprintf("Width %d", n + 1), kDefaults[n], true);
    return widths;
}

void CAutomateSelector::StoreColumnWidths(CIniCache* pSettings, const std::array<int, kColumns>& widths)
{
    if (!pSettings)
        return;
    const std::array<int, kColumns> stored = ReadColumnWidths(pSettings);
    for (size_t n = 0; n < widths.size(); ++n)
        if (widths[n] != stored[n])
            pSettings->PutInt(kSection, fmt::sprintf("Width %d", n + 1), widths[n]);
}

bool CAutomateSelector::Choose(int nRow)
{
    // A refused row leaves the earlier choice in place.
    if (nRow < 0 || nRow >= RowCount())
        return false;
    m_nSelected = nRow;
    return true;
}
