/*
 * Composes the dated file names of confirmation logs; it touches no file. DeckConfirmationLogName
 * turns a deck counted from 1 and its settings into a CONFIRM_LOG_DECK, and ConfirmationLogName
 * picks the pattern by format. The name text matters to the CounterPoint pattern alone, which
 * takes its station code from it.
 */
#include "shell/services/ConfirmLogNames.h"

#include <fmt/printf.h>

#include <cctype>

std::string CounterPointStationCode(const std::string& nameText)
{
    std::string name = nameText.empty() ? std::string(11, ' ') : nameText;
    const size_t last = name.find_last_of("/\\");
    if (last != std::string::npos)
        name = name.substr(last + 1);
    // The padding makes the cut at position 6 valid and five characters long. A text ending in a
    // separator leaves an empty component and so yields a single blank.
    if (name.size() < 11)
        name += std::string(11, ' ');
    // "LOG001WXYZ.TXT" gives "WXYZ." here, and the scan below stops at the dot, leaving "WXYZ".
    const std::string code = name.substr(6, 5);
    size_t keep = 1;
    while (keep < code.size() && std::isalnum(static_cast<unsigned char>(code[keep])))
        ++keep;
    return code.substr(0, keep);
}

std::string ConfirmationLogName(const std::string& userFolder, const CONFIRM_LOG_DECK& deck,
                                const std::string& nameText, bool bAllDecks, const CTime& day)
{
    const int year = day.GetYear();
    const int yy = year % 100;
    const int month = day.GetMonth();
    const int dd = day.GetDay();
    const std::string folder = userFolder + "Confirm/";
    switch (deck.nFormat)
    {
    case kConfirmOld:
    case kConfirmNew:
    case kConfirmRadioTraffic:
        // For 7 March 2024 the shared log is "03_07_2024.LOG", while the first deck without a
        // playlist name gets the unpadded "1_3_7_2024_Playlist_ply.LOG".
        if (bAllDecks)
            return fmt::sprintf("%s%02d_%02d_%04d.LOG", folder, month, dd, year);
        return fmt::sprintf("%s%d_%d_%d_%d_%s.LOG", folder, deck.nDeckNumber + 1, month, dd, year,
                            deck.strPlaylistName.empty() ? "Playlist_ply" : deck.strPlaylistName);
    case kConfirmVT:
        if (bAllDecks)
            return fmt::sprintf("%s%02d%02d%02d.201", folder, yy, month, dd);
        // The deck index counts from 0 here: the third deck on 7 March 2024 gives "02240307.201".
        return fmt::sprintf("%s%02d%02d%02d%02d.201", folder, deck.nDeckIndex, yy, month, dd);
    case kConfirmCounterPoint:
        return fmt::sprintf("%s%02d%02d%02d%s.REC", folder, yy, month, dd, CounterPointStationCode(nameText));
    case kConfirmDeltaflex:
        return fmt::sprintf("%s%s%02d%02d%02d.201", folder, deck.strDeltaflexStation, yy, month, dd);
    case kConfirmSiriusXM:
        return fmt::sprintf("%s3P_%s_%s_%s_%d%02d%02d.txt", folder, deck.strSiriusType, deck.strSiriusCompany,
                            deck.strSiriusChannel, year, month, dd);
    default:
        return std::string();
    }
}

std::string DeckConfirmationLogName(const std::string& userFolder, int32_t nDeck, const CONFIRMATION_LOG_SETTINGS& settings,
                                    const std::string& nameText, bool bAllDecks, const CTime& day)
{
    CONFIRM_LOG_DECK deck;
    deck.nFormat = settings.nFormat;
    // Both fields count from 0; the playlist-named pattern adds the one back, the VT pattern does
    // not.
    deck.nDeckNumber = nDeck - 1;
    deck.nDeckIndex = nDeck - 1;
    deck.strPlaylistName = settings.strPlaylistName;
    deck.strDeltaflexStation = settings.strStationNumber;
    deck.strSiriusType = settings.strSiriusType;
    deck.strSiriusCompany = settings.strSiriusCompany;
    deck.strSiriusChannel = settings.strSiriusChannel;
    return ConfirmationLogName(userFolder, deck, nameText, bAllDecks, day);
}
