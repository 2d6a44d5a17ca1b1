// A deck's logging settings: its tech log, its confirmation log and the extras of the
// confirmation formats.
#include "automation/playlist/CPlaylist.h"

#include "automation/playlist/IPlaylistView.h"
#include "core/settings/CIniCache.h"

#include <array>
#include <cstring>
#include <strings.h>

namespace
{

// The position of a name in this array is the number ConfirmLogFormatFromName returns, so "VT" is
// 3. Reordering or inserting a name changes what m_nConfirmLogFormat means for the settings that
// already name a format.
constexpr std::array<const char*, 8> kConfirmFormats = {"None", "Old", "New", "VT", "CounterPoint",
                                                         "Deltaflex", "SiriusXM", "RadioTraffic"};

// Writes a comment key once, for whoever edits the settings file by hand.
void EnsureComment(CIniCache& settings, const char* section, const char* key, const char* text)
{
    // The returned text is dropped: the call is made only for the default it leaves under the key.
    settings.GetString(section, key, text, true);
}

} // namespace

// Compares without regard to case, so "siriusxm" gives 6. An empty or misspelt name raises no
// error and gives kConfirmLogNone.
int CPlaylist::ConfirmLogFormatFromName(const std::string& name)
{
    for (size_t n = 0; n < kConfirmFormats.size(); ++n)
        if (strcasecmp(name.c_str(), kConfirmFormats[n]) == 0)
            return static_cast<int>(n);
    return kConfirmLogNone;
}

// Replaces the list with the parts of the text between commas. Blanks around a part are kept,
// "a,,b" gives an empty middle part, and an empty text gives one empty entry, so the list never
// ends up empty.
void CPlaylist::SplitCommaList(const std::string& text, std::vector<std::string>& list)
{
    list.clear();
    size_t start = 0;
    for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start))
    {
        list.push_back(text.substr(start, comma - start));
        // With "cat,dog" the comma at 3 yields "cat" and start becomes 4; no comma follows, so the
        // loop ends and the rest from 4, "dog", is added after it.
        start = comma + 1;
    }
    list.push_back(text.substr(start));
}

void CPlaylist::SetupConfirmationLog(int nDeck)
{
    // Kept before the settings are looked for, so the deck knows its number even without them;
    // every other member set here then keeps the value it had.
    m_nDeck = nDeck;
    CIniCache* pSettings = m_services.pSettings;
    if (!pSettings)
        return;
    CIniCache& settings = *pSettings;
    // Keys count decks from 1 while nDeck counts from 0: deck 0 reads key "1".
    const std::string deck = std::to_string(nDeck + 1);
    // With nothing in the settings the tech log is off, while the confirmation log below is on.
    m_bTechLog = settings.GetBool("Log", deck, false, true);
    if (m_pView)
        m_pView->TechLog().SetEnabled(m_bTechLog);
    m_bConfirmLog = settings.GetBool("Confirm", deck, true, true);

    const char* section = "Confirmation Log";
    EnsureComment(settings, section, "AllDecks Comment 1",
                  "AllDecks overrides the individual deck log formats and writes a single log.");
    EnsureComment(settings, section, "AllDecks Comment 2",
                  "To have the individual deck use their own format and logs, set \"AllDecks=\" to \"\".");
    std::string format = settings.GetString(section, "AllDecks", "", true);
    EnsureComment(settings, section, "Format Comment 1",
                  "Possible formats: None, Old, New, VT, CounterPoint, Deltaflex, SiriusXM, RadioTraffic.");
    // The deck's own key is read only when AllDecks is empty, so a format named there wins for
    // each deck.
    if (format.empty())
        format = settings.GetString(section, deck, "None", true);
    m_nConfirmLogFormat = ConfirmLogFormatFromName(format);
    // A width over 260 is cut to it, so 500 gives 260.
    m_nConfirmFilenameWidth = std::min(settings.GetInt(section, "FilenameWidth", 8, true), 260);

    m_strDeltaFlexStation = settings.GetString("DeltaFlex", "stationnumber", "01", true);
    const char* sirius = "SiriusXM";
    m_strSiriusType = settings.GetString(sirius, "Type", "C", true);
    EnsureComment(settings, sirius, "Type - Comment", "Allowed Values are 'C' = Channel, and 'S' = Show.");
    m_strSiriusCompany = settings.GetString(sirius, "Company", "Company Name", true);
    EnsureComment(settings, sirius, "Company - Comment", "This is the name of the radio company as given to SiriusXM.");
    m_strSiriusChannelName = settings.GetString(sirius, "ChannelName", "Channel Name", true);
    EnsureComment(settings, sirius, "ChannelName - Comment",
                  "SiriusXM says that this is the Same value used for Channel on the playlist record.");
    const char* matching = "A matching category means a 'Y' value. Otherwise it is an 'N'.";
    m_strDirectLicenseCategories = settings.GetString(sirius, "Direct_license_Categories", "cat,cat,cat", true);
    EnsureComment(settings, sirius, "Direct_license_Categories - Comment", matching);
    m_strRadioTextCategories = settings.GetString(sirius, "Radio_Text_Categories", "cat,cat,cat", true);
    EnsureComment(settings, sirius, "Radio_Text_Categories - Comment", matching);
    // The whole texts stay in their own members beside the lists, so whoever changes a text must
    // split it again.
    SplitCommaList(m_strDirectLicenseCategories, m_directLicenseCategories);
    SplitCommaList(m_strRadioTextCategories, m_radioTextCategories);
}
