/*
 * Builds the web address that reports one aired item to the service chosen by the deck's URL mode;
 * nothing is sent here. Fallback texts and derived values are settled first, then one format per
 * service puts them together. Item and account texts are URL-encoded, while the configured address
 * goes in without encoding.
 */
#include "stationio/NowPlayingUrl.h"

#include "core/PathText.h"
#include "core/TextEncodings.h"

#include <fmt/printf.h>

namespace
{

std::string E(const std::string& text)
{
    return UrlEncode(text);
}

// Scheme, host and port of an address: "http://host:port/path" gives "http://host:port".
std::string SiteOf(const std::string& address)
{
    // The search for the path starts after "://", since the scheme's own slashes would otherwise
    // end the site. An address without a path comes back whole.
    const size_t scheme = address.find("://");
    const size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t pathStart = address.find('/', hostStart);
    return pathStart == std::string::npos ? address : address.substr(0, pathStart);
}

} // namespace

std::string BuildNowPlayingUrl(const NOW_PLAYING_DECK_SETTINGS& deck, const NOW_PLAYING_ITEM& item,
                               const std::string& cutName)
{
    const CTime& t = item.time;
    std::string artist = item.strArtist;
    std::string title = item.strTitle;
    // Live365 gets empty texts as they are; the other services get a fixed word instead.
    if (deck.nUrlMode != kUrlLive365)
    {
        if (artist.empty())
            artist = "artist";
        if (title.empty())
            title = "description";
    }
    // In milliseconds, and never 0. Tune Genie's format divides it down to whole seconds: 241500
    // becomes 241.
    const int64_t duration = item.nLengthMs == 0 ? 1 : item.nLengthMs;
    // "None" is how a header says it has no category: such an item is a song ("S") as well.
    const bool noCategory = item.strCategory.empty() || CompareNoCase(item.strCategory, "None") == 0;
    // Otherwise the first character of the category is the type: "MUS" gives "M".
    const std::string songType = noCategory ? std::string("S") : item.strCategory.substr(0, 1);
    switch (deck.nUrlMode)
    {
    case kUrlSAM:
    case kUrlSurferNet:
        return fmt::sprintf("%s?artist=%s&title=%s&songtype=%s&duration=%d", deck.strUrlAddress, E(artist), E(title),
                            E(songType), duration);
    case kUrlTuneGenie:
        // Each %%3A prints as %3A, a colon already encoded, so the time reads 07%3A08%3A09.
        return fmt::sprintf("%s?stationId=%s&songName=%s&artistName=%s&timestamp=%04d-%02d-%02d%%3A%02d%%3A%02d%%3A%02d"
                            "&length=%d&source=%s",
                            deck.strUrlAddress, E(deck.strAffiliateId), E(title), E(artist), t.GetYear(), t.GetMonth(),
                            t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond(), duration / 1000, E(deck.strUrlSource));
    case kUrlTUNEIN:
        return fmt::sprintf("%s?partnerId=%s&partnerKey=%s&id=%s&title=%s&artist=%s", deck.strUrlAddress,
                            E(deck.strPartnerId), E(deck.strPartnerKey), E(deck.strAffiliateId), E(title), E(artist));
    // Takes the length from the header's seconds instead of duration, and the whole category
    // instead of its first letter. The script path is fixed, so only the site part of the address
    // is used.
    default:
        return fmt::sprintf("%s/cgi-bin/add_song.cgi?member_name=%s&password=%s&version=2&artist=%s&album=%s&title=%s"
                            "&seconds=%d&filename=%s&category=%s&status=%s&outcue=%s&year=%s&ISRC=%s&ISCII=%s",
                            SiteOf(deck.strUrlAddress), E(deck.strUrlUserName), E(deck.strUrlPassword), E(artist),
                            E(item.strAlbum), E(title), item.nLengthSeconds, E(cutName), E(item.strCategory),
                            E(item.strStatus), E(item.strOutCue), E(item.strYear), E(item.strIsrc), E(item.strIscii));
    }
}
