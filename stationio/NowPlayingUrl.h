#pragma once

#include "stationio/NowPlayingDeckSettings.h"
#include "stationio/NowPlayingItem.h"

#include <string>

// The now-playing web request of the deck's "Url Mode" for the item. Every value is
// percent-encoded (the names are not). Live365 posts to "/cgi-bin/add_song.cgi" on the host of
// "Url Address". The URL may carry the Live365 password: it is never logged.
std::string BuildNowPlayingUrl(const NOW_PLAYING_DECK_SETTINGS& deck, const NOW_PLAYING_ITEM& item,
                               const std::string& cutName);
