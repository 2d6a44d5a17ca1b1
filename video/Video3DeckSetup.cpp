/*
 * Checks and repairs the addresses and ports of the three decks and looks for decks that would
 * share one server endpoint. Normalising changes the setup it is given, while the error and
 * conflict checks only read it and return a text, empty when there is nothing to report. The
 * conflict check also reads the automation decks' servers from the settings. It does not validate
 * addresses itself, so the error check belongs before it.
 */
#include "video/Video3DeckSetup.h"

#include "core/settings/CIniCache.h"
#include "core/TextEncodings.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace
{

constexpr const char* kSecondLines = "Each deck you plan to use must have it's own Sorrendo instance and video card.\n"
                                     "Please choose another IP or leave it at 0.0.0.0 (not configured).";

// A part read as an optionally signed decimal number after leading blanks; no digits give 0.
long PartValue(const std::string& part)
{
    return std::strtol(part.c_str(), nullptr, 10);
}

bool IsValidAddress(const std::string& address)
{
    if (address.size() <= 6)
        return false;
    const size_t first = address.find('.');
    if (first == std::string::npos || first == 0)
        return false;
    const size_t second = address.find('.', first + 1);
    if (second == std::string::npos)
        return false;
    const size_t third = address.find('.', second + 1);
    // Exactly three dots are accepted: a third that is missing or a fourth that is present refuses
    // the text.
    if (third == std::string::npos || address.find('.', third + 1) != std::string::npos)
        return false;
    const std::array<std::string, 4> parts = {address.substr(0, first), address.substr(first + 1, second - first - 1),
                                              address.substr(second + 1, third - second - 1), address.substr(third + 1)};
    return std::all_of(parts.begin(), parts.end(), [](const std::string& part) {
        const long value = PartValue(part);
        return value >= 0 && value <= 255;
    });
}

std::string ConflictText(const std::string& first)
{
    return first + "\n" + kSecondLines;
}

} // namespace

bool ValidateIpAddress(std::string& address, const std::string& fallback)
{
    if (IsValidAddress(address))
        return true;
    // The result tells about the text as it came in, so it is false even when the fallback has
    // just replaced it. An empty fallback leaves the text as it was.
    if (!fallback.empty())
        address = fallback;
    return false;
}

void NormaliseVideo3DeckSetup(VIDEO3DECK_SETUP& setup)
{
    for (size_t k = 0; k < 3; ++k)
    {
        ValidateIpAddress(setup.strIP[k], k == 0 ? "127.0.0.1" : "0.0.0.0");
        setup.nPort[k] = std::clamp(setup.nPort[k], 0, 65535);
    }
}

std::string Video3DeckSetupError(const VIDEO3DECK_SETUP& setup)
{
    for (size_t k = 0; k < 3; ++k)
    {
        // Works on a copy because ValidateIpAddress takes a reference it may write to.
        std::string address = setup.strIP[k];
        if (!ValidateIpAddress(address, ""))
            return fmt::sprintf("Please correct the invalid IP address for deck %d.", static_cast<int>(k + 1));
        // The address is checked before the port and the decks in order, so the message names the
        // first problem only.
        if (setup.nPort[k] < 0 || setup.nPort[k] > 65535)
            return fmt::sprintf("Please correct the invalid Port number for deck %d.", static_cast<int>(k + 1));
    }
    return {};
}

std::string Video3DeckSetupConflict(const VIDEO3DECK_SETUP& setup, CIniCache& settings, int nAutomationDecks)
{
    struct ENDPOINT
    {
        uint32_t address = 0;
        int32_t port = 0;
    };
    std::vector<ENDPOINT> automation;
    // With no automation decks the list stays empty and only the three decks are compared with
    // each other. Entry k - 1 belongs to automation deck k.
    for (int k = 1; k <= nAutomationDecks; ++k)
    {
        const std::string section = fmt::sprintf("Automation Deck %d", k);
        const std::string ip = settings.GetString(section, "Sorrendo IP", "0.0.0.0", true);
        const int port = settings.GetInt(section, "Sorrendo Port", 60100, true);
        // The stand-by server is read (and created) but not compared.
        settings.GetString(section, "Sorrendo SecondaryIP", "0.0.0.0", true);
        settings.GetInt(section, "Sorrendo SecondaryPort", 60100, true);
        automation.push_back({ParseIpAddress(ip), port});
    }
    std::array<ENDPOINT, 3> decks;
    for (size_t k = 0; k < 3; ++k)
        decks[k] = {ParseIpAddress(setup.strIP[k]), setup.nPort[k]};
    const auto same = [](const ENDPOINT& a, const ENDPOINT& b) {
        // Address 0 stands for a deck that is not configured, so several such decks do not clash.
        // One address with two ports, say 60100 and 60101, is no conflict either.
        return a.address != 0 && a.address == b.address && a.port == b.port;
    };
    static const std::array<std::pair<size_t, size_t>, 3> kPairs = {{{0, 1}, {0, 2}, {1, 2}}};
    for (const auto& [a, b] : kPairs)
        if (same(decks[a], decks[b]))
            return ConflictText(fmt::sprintf("Deck %d IP address and Port number are the same as Deck %d. ",
                                             static_cast<int>(a + 1), static_cast<int>(b + 1)));
    // Reached only when the three decks do not clash among themselves. The lowest automation deck
    // with a match is reported, and the text has a blank before the line break for decks 1 and 2
    // but not for deck 3.
    for (size_t k = 0; k < automation.size(); ++k)
        for (size_t d = 0; d < 3; ++d)
            if (same(automation[k], decks[d]))
                return ConflictText(fmt::sprintf("Deck %d IP address and Port number are the same as Automation Deck %d.%s",
                                                 static_cast<int>(d + 1), static_cast<int>(k + 1), d < 2 ? " " : ""));
    return {};
}
