/*
 * Runs a panel of six independent playback decks: each pairs an audio channel with the path,
 * display text and flags of the file loaded into it. Commands enter by control id and end in the
 * load, play, stop, pause and eject methods, which take a deck index from 0 or use the shared
 * selection. Loading only records the path and text; the channel opens the file when the deck is
 * played. While decks run, audio messages refill or stop a channel and the timer rewrites the
 * time-left labels. OnInitialUpdate must run before commands, since it marks the decks empty and
 * gives the channels their output devices.
 */
#include "players/LiveAssistDecks.h"

#include "audio/CAudioObject.h"
#include "audio/IAudioObjectOwner.h"
#include "automation/playlist/CPlayRotationEngine.h"
#include "core/settings/CIniCache.h"

#include <fmt/printf.h>

using namespace SixDeckIds;

namespace
{
constexpr const char* kErrorCaption = "Error";

// The deck a command of a per-deck range names, or -1.
int DeckOf(int nId, int nFirst)
{
    // Ids of a range are consecutive, one per deck: nFirst + 2 gives 2, while nFirst + 6 lies past
    // the last deck and gives -1.
    return nId >= nFirst && nId < nFirst + CLiveAssistDecks::kDecks ? nId - nFirst : -1;
}

bool IsRotationPath(const std::string& path)
{
    // Guards the substr below, whose start would wrap round for a path shorter than four
    // characters.
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    // Upper-case extensions count too: "Morning.ROT" gives ".rot". The unsigned char cast is
    // needed because tolower is undefined for negative values, which accented letters can have
    // where char is signed.
    for (char& c : tail)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".rot" || tail == ".rpl" || tail == ".txt";
}
} // namespace

// Reads m_services in the body, not the parameter, which has been moved from by then. The deck
// index goes to the channel as its identifier, and the two message numbers are the ones
// OnAudioMessage tells apart.
CLiveAssistDecks::CLiveAssistDecks(LIVEASSIST_DECK_SERVICES services) : m_services(std::move(services))
{
    for (int nDeck = 0; nDeck < kDecks; ++nDeck)
    {
        auto& audio = m_decks[static_cast<size_t>(nDeck)].audio;
        audio = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF, nDeck, m_services.channel);
        audio->SetOwnerWindow(m_services.pAudioOwner);
    }
}

// Halts the channels while the deck array and the services are still alive.
CLiveAssistDecks::~CLiveAssistDecks()
{
    StopAllDecks();
}

void CLiveAssistDecks::OnInitialUpdate()
{
    m_nSelected = 0;
    for (tagLiveAssistDeckStruct& deck : m_decks)
        deck.empty = 1;
    ReadDevices();
}

// The settings keys count from 1, so deck 0 reads "Deck1". Without a store the numbers already in
// m_devices are applied.
void CLiveAssistDecks::ReadDevices()
{
    for (int nDeck = 0; nDeck < kDecks; ++nDeck)
    {
        const auto index = static_cast<size_t>(nDeck);
        if (m_services.pStore)
            m_devices[index] = m_services.pStore->GetInt(kDeviceSection, fmt::sprintf("Deck%d", nDeck + 1), 1, true);
        m_decks[index].audio->SetDevice(m_devices[index]);
    }
}

void CLiveAssistDecks::SetDevices(const std::array<int, kDecks>& devices)
{
    for (int nDeck = 0; nDeck < kDecks; ++nDeck)
    {
        const auto index = static_cast<size_t>(nDeck);
        m_devices[index] = devices[index];
        if (m_services.pStore)
            m_services.pStore->PutInt(kDeviceSection, fmt::sprintf("Deck%d", nDeck + 1), devices[index]);
        m_decks[index].audio->SetDevice(devices[index]);
    }
}

// Tries the per-deck ranges first, then the commands that act on the selection. Returns false only
// for an id that belongs to neither.
bool CLiveAssistDecks::OnCommand(int nId)
{
    if (const int nDeck = DeckOf(nId, kLoad); nDeck >= 0)
        LoadDeck(nDeck);
    else if (const int nPlay = DeckOf(nId, kPlay); nPlay >= 0)
        PlayDeck(nPlay);
    else if (const int nStop = DeckOf(nId, kStop); nStop >= 0)
        StopDeck(nStop);
    else if (const int nPause = DeckOf(nId, kPause); nPause >= 0)
        PauseDeck(nPause);
    else if (const int nEject = DeckOf(nId, kEject); nEject >= 0)
        EjectDeck(nEject);
    else if (const int nSelect = DeckOf(nId, kSelect); nSelect >= 0)
        Select(nSelect);
    else
    {
        // Moves keep to the deck's row or column: decks 1-3 on top, 4-6 below.
        const int nColumn = m_nSelected % 3;
        // With deck 4 selected the column is 1: Up gives 1, Left 3 and Right 5, while Down stays
        // at 4. Only the next-deck command wraps, from 5 back to 0.
        switch (nId)
        {
        case kLoadSelected: LoadDeck(m_nSelected); break;
        case kPlaySelected: PlaySelected(); break;
        case kStopSelected: StopSelected(); break;
        case kPauseSelected: PauseDeck(m_nSelected); break;
        case kEjectSelected: EjectDeck(m_nSelected); break;
        case kDown: Select(m_nSelected < 3 ? m_nSelected + 3 : m_nSelected); break;
        case kUp: Select(m_nSelected >= 3 ? m_nSelected - 3 : m_nSelected); break;
        case kRight: Select(nColumn < 2 ? m_nSelected + 1 : m_nSelected); break;
        case kLeft: Select(nColumn > 0 ? m_nSelected - 1 : m_nSelected); break;
        case kNextDeck: Select((m_nSelected + 1) % kDecks); break;
        case kAudioCards: ChooseDevices(); break;
        case kHelp:
            if (m_services.ShowHelpTopic)
                m_services.ShowHelpTopic("LiveAssist");
            break;
        default: return false;
        }
    }
    return true;
}

// Loading into the selection is barred while that deck plays or is paused, and a play button needs
// a loaded, idle deck. Any other id is reported as enabled.
bool CLiveAssistDecks::IsCommandEnabled(int nId) const
{
    if (nId == kLoadSelected)
        return m_decks[static_cast<size_t>(m_nSelected)].empty != 0 || !IsBusy(m_nSelected);
    if (const int nDeck = DeckOf(nId, kPlay); nDeck >= 0)
        return m_decks[static_cast<size_t>(nDeck)].empty == 0 && !IsBusy(nDeck);
    return true;
}

void CLiveAssistDecks::Select(int nDeck)
{
    m_nSelected = nDeck;
}

bool CLiveAssistDecks::IsBusy(int nDeck) const
{
    // A paused channel has given its device back; it counts as playing until it is stopped.
    const CAudioObject& audio = *m_decks[static_cast<size_t>(nDeck)].audio;
    return audio.IsPlaying() || audio.IsPaused();
}

// The order of the tests decides: an empty deck is Empty whatever its channel says, and paused
// wins over playing. Only an idle, loaded deck is told apart by its played flag.
LiveAssistDeckState CLiveAssistDecks::State(int nDeck) const
{
    const tagLiveAssistDeckStruct& deck = m_decks[static_cast<size_t>(nDeck)];
    if (deck.empty)
        return LiveAssistDeckState::Empty;
    if (deck.audio->IsPaused())
        return LiveAssistDeckState::Paused;
    if (deck.audio->IsPlaying())
        return LiveAssistDeckState::Playing;
    return deck.played ? LiveAssistDeckState::Played : LiveAssistDeckState::Ready;
}

void CLiveAssistDecks::ShowMessage(const std::string& text, const std::string& caption, bool bErrorIcon)
{
    if (m_services.ShowMessage)
        m_services.ShowMessage(text, caption, bErrorIcon);
}

// Explains a refusal to the user instead of calling PlayDeck, which would eject a running cut and
// start it again from the file.
void CLiveAssistDecks::PlaySelected()
{
    if (m_decks[static_cast<size_t>(m_nSelected)].empty)
        ShowMessage("We can't play because the\ncurrently selected deck isn't loaded.", kErrorCaption);
    else if (IsBusy(m_nSelected))
        ShowMessage("We can't play because the\ncurrently selected deck is already playing.", kErrorCaption);
    else
        PlayDeck(m_nSelected);
}

void CLiveAssistDecks::StopSelected()
{
    if (!IsBusy(m_nSelected))
    {
        ShowMessage("We can't stop playing because the\ncurrently selected deck isn't playing.", kErrorCaption);
        return;
    }
    StopAllDecks();
}

void CLiveAssistDecks::ChooseDevices()
{
    // The dialog edits a copy, so cancelling leaves both the channels and the stored settings as
    // they were.
    std::array<int, kDecks> devices = m_devices;
    if (m_services.RunDeviceDialog && m_services.RunDeviceDialog(devices))
        SetDevices(devices);
}

// Replaces path with the cut the rotation yields now. On failure path is untouched and the user
// has been told.
bool CLiveAssistDecks::ResolveRotation(std::string& path)
{
    // Both counts start at zero, so a missing engine ends in the same message as a rotation
    // without a valid cut.
    int nFound = 0;
    int nValid = 0;
    std::string file;
    if (CPlayRotationEngine* pEngine = m_services.pRotationEngine)
    {
        const CTime now = m_services.Now ? m_services.Now() : CTime::GetCurrentTime();
        // A ".txt" list is a rotation here whatever the automation's own setting says.
        const bool bLookForTxt = pEngine->m_settings.bLookForTxt;
        pEngine->m_settings.bLookForTxt = true;
        pEngine->GetNextFile(m_services.strDefaultPlayPath, path, true, &now, true, true, true, nullptr, &file,
                             nullptr, &nFound, &nValid, nullptr, nullptr, CPlayRotationEngine::kDefaultDepth, nullptr);
        // The engine and its settings belong to the caller's services, so the flag is put back as
        // soon as the call returns.
        pEngine->m_settings.bLookForTxt = bLookForTxt;
    }
    if (nFound == 0 || nValid == 0)
    {
        ShowMessage("There is no currently valid cart available in this rotation.\nNothing will be saved.",
                    kErrorCaption, true);
        return false;
    }
    path = file;
    return true;
}

void CLiveAssistDecks::LoadDeck(int nDeck)
{
    LIVEASSIST_DECK_FILE_CHOICE choice;
    choice.strPrompt = "Please select/enter the sound file to load:";
    choice.strHelpTopic = "6DeckAddWaveDlg";
    choice.strFileTypes = kFileTypes;
    choice.nMaxNameLength = 260;
    choice.bListTextFiles = true;
    if (!m_services.ChooseFile || !m_services.ChooseFile(choice))
        return;
    // The chosen path keeps its own extension, so that every type the chooser offers plays.
    std::string path = choice.strFolder + choice.strFile;
    // Cancelling or an unresolved rotation returns before the eject, so the deck keeps its present
    // cut and goes on playing.
    if (IsRotationPath(path) && !ResolveRotation(path))
        return;
    // Must come before the new values are stored, because ejecting clears the path, the text and
    // the played flag.
    EjectDeck(nDeck);
    tagLiveAssistDeckStruct& deck = m_decks[static_cast<size_t>(nDeck)];
    deck.path = path;
    deck.text = GetDeckText(path);
    deck.empty = 0;
    deck.played = false;
}

void CLiveAssistDecks::PlayDeck(int nDeck)
{
    tagLiveAssistDeckStruct& deck = m_decks[static_cast<size_t>(nDeck)];
    // Releases whatever the channel holds; the file is then opened afresh from the stored path, so
    // a stopped deck starts from the beginning.
    deck.audio->Eject();
    if (!deck.audio->Open(deck.path))
        return;
    if (!deck.audio->Play())
        deck.audio->Eject();
    deck.played = true;
}

// Leaves the path, text and flags alone, so the deck stays loaded and can be played again.
// EjectDeck is the one that empties it.
void CLiveAssistDecks::StopDeck(int nDeck)
{
    CAudioObject& audio = *m_decks[static_cast<size_t>(nDeck)].audio;
    audio.Stop();
    audio.Eject();
    m_timeLeft[static_cast<size_t>(nDeck)].clear();
}

void CLiveAssistDecks::StopAllDecks()
{
    for (int nDeck = 0; nDeck < kDecks; ++nDeck)
        StopDeck(nDeck);
}

void CLiveAssistDecks::EjectDeck(int nDeck)
{
    StopDeck(nDeck);
    tagLiveAssistDeckStruct& deck = m_decks[static_cast<size_t>(nDeck)];
    deck.audio->Eject();
    deck.empty = 1;
    deck.path.clear();
    deck.text.clear();
    deck.played = false;
}

void CLiveAssistDecks::PauseDeck(int nDeck)
{
    // Pause and resume only: on an idle channel a pause would prepare the last file played and
    // show an empty, ready or played deck as paused.
    if (IsBusy(nDeck))
        m_decks[static_cast<size_t>(nDeck)].audio->Pause();
}

void CLiveAssistDecks::OnTimer()
{
    // Every playing deck's label follows its own deck, whichever decks play before it.
    for (int nDeck = 0; nDeck < kDecks; ++nDeck)
    {
        CAudioObject& audio = *m_decks[static_cast<size_t>(nDeck)].audio;
        std::string& text = m_timeLeft[static_cast<size_t>(nDeck)];
        if (!IsBusy(nDeck))
        {
            text.clear();
            continue;
        }
        const int nPosition = audio.GetPositionSamples();
        const int nRate = audio.GetSampleRate();
        int64_t nMs = 0;
        // The 64-bit product matters: 60 s left at 44100 Hz is 2,646,000 samples, and times 1000
        // that passes the range of a 32-bit int. Divided by the rate it gives 60000 ms, shown as
        // "Time Left: 00:01:00".
        if (nPosition >= 0 && nRate > 0)
            nMs = (static_cast<int64_t>(audio.GetLengthInSamples()) - nPosition) * 1000 / nRate;
        else
            nMs = audio.GetRemainingMs(); // paused: no device, the time stands where it stopped
        text = LiveAssistTimeLeftText(nMs);
    }
}

void CLiveAssistDecks::OnAudioMessage(unsigned nMessage, int nDeck)
{
    // The index arrives with the message and is used on the deck array, so values outside it are
    // dropped.
    if (nDeck < 0 || nDeck >= kDecks)
        return;
    // This message ends the deck's playback: the channel is closed and the label cleared, but the
    // cut stays loaded. The other one asks for more sound data and is passed to the channel as a
    // refill request.
    if (nMessage == WM_AUDIO_FILL_IN_BUF)
        StopDeck(nDeck);
    else if (nMessage == WM_AUDIO_FILL_OUT_BUF)
        m_decks[static_cast<size_t>(nDeck)].audio->AudioOutFillBuffers(CAudioObject::kRequestRefill);
}
