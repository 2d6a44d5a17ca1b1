#pragma once

#include "shell/app/CQVAppServices.h"
#include "platform/CTime.h"
#include "stationio/ConfirmationLogLines.h"

#include <string>

// The file name of a deck's confirmation log for the day, in the user folder's Confirm folder;
// empty for a deck whose format keeps none.
std::string ConfirmationLogName(const std::string& userFolder, const CONFIRM_LOG_DECK& deck,
                                const std::string& nameText, bool bAllDecks, const CTime& day);

// The confirmation log of deck n (from 1) for the day under the deck's confirmation settings.
std::string DeckConfirmationLogName(const std::string& userFolder, int32_t nDeck, const CONFIRMATION_LOG_SETTINGS& settings,
                                    const std::string& nameText, bool bAllDecks, const CTime& day);

// The CounterPoint station code in a name text: the 5 characters from position 6 of its last
// path component (padded with blanks), up to the first that is not a letter or digit (at least
// one character is kept).
std::string CounterPointStationCode(const std::string& nameText);
