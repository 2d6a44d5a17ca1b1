#pragma once

#include <array>
#include <cstdint>
#include <string>

class CIniCache;

// The connection and remote-trigger wiring of the three decks as the setup dialog edits them;
// index 0 is deck 1.
struct VIDEO3DECK_SETUP
{
    std::array<std::string, 3> strIP;
    std::array<int32_t, 3> nPort{};
    std::array<bool, 3> bRecordMode{};
    std::array<bool, 3> bRemoteIO{};
    std::array<int32_t, 3> nStartChannel{};
    std::array<int32_t, 3> nStopChannel{};
    std::array<int32_t, 3> nEjectChannel{};
};

// True for a dotted IPv4 address of four parts of 0 to 255, longer than six characters; an
// address that is not valid is replaced by the fallback when one is given.
bool ValidateIpAddress(std::string& address, const std::string& fallback);
// What the dialog shows when it opens: addresses that are not valid fall back to 127.0.0.1 for
// deck 1 and 0.0.0.0 for the others, and ports are held to 0-65535.
void NormaliseVideo3DeckSetup(VIDEO3DECK_SETUP& setup);
// The message that keeps the dialog open (a bad address or port), or empty.
std::string Video3DeckSetupError(const VIDEO3DECK_SETUP& setup);
// The warning for two decks, or a deck and an automation deck's primary server, on one server
// endpoint; empty when there is none. The automation decks' keys are created when missing.
std::string Video3DeckSetupConflict(const VIDEO3DECK_SETUP& setup, CIniCache& settings, int nAutomationDecks);
