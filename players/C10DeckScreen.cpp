/*
 * Works out what the on-air screen shows from the state of the decks and presets: rectangles,
 * status and time texts, the info panel, the level meters and the button colours. LayoutScreen
 * stores the rectangles; the other methods only read state and return a value, so painting can
 * call them repeatedly. InfoPanelText takes its subject from InfoPanelMode, and VuLevels picks the
 * engine whose levels VuBarRight can turn into a bar.
 */
#include "players/C10DeckModel.h"

#include "audio/CPlayEngine.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

// Construct replaces each deck with a fresh one, so the deck rectangles have to be set again after
// it.
void C10DeckModel::LayoutScreen(int cx, int cy)
{
    // The leading :: picks the free function; without it the name would mean this method.
    m_layout = ::LayoutScreen(cx, cy);
    for (size_t i = 0; i < m_aDecks.size(); ++i)
    {
        m_aDecks[i].rcNumber = m_layout.arcNumber[i];
        m_aDecks[i].rcDeck = m_layout.arcDeck[i];
    }
    for (size_t i = 0; i < m_aPresets.size(); ++i)
        m_aPresets[i].rcButton = m_layout.arcPreset[i];
}

const char* C10DeckModel::DeckStatusText(int nState, int nCueNumber)
{
    switch (nState)
    {
    case DECK_LOADED: return "LOADED";
    case DECK_PLAYING: return "PLAYING";
    case DECK_PLAYED: return "PLAYED";
    case DECK_PAUSED: return "PAUSED";
    case DECK_STOPPED: return "STOPPED";
    case DECK_CUED:
    {
        static const char* const kCues[] = {"Next Up", "2nd Up", "3rd Up", "4th Up", "5th Up",
                                            "6th Up",  "7th Up", "8th Up", "9th Up"};
        // Cue number 2 gives index 0, "Next Up", and 10 gives "9th Up". Numbers outside 2 to 10
        // have no place in the queue and read "CUED".
        return nCueNumber >= 2 && nCueNumber <= 10 ? kCues[nCueNumber - 2] : "CUED";
    }
    default: return "EJECTED";
    }
}

// Minutes are not turned into hours: 3725 seconds shows as 62:05.
std::string C10DeckModel::MinutesSeconds(int64_t llSeconds)
{
    return fmt::format("{:02d}:{:02d}", llSeconds / 60, llSeconds % 60);
}

std::string C10DeckModel::DeckTimeText(int nDeck) const
{
    const tagDECK& deck = m_aDecks[static_cast<size_t>(nDeck)];
    // Adding 500 rounds to the nearest second: 12600 ms left shows as 00:13, 12400 ms as 00:12. A
    // deck that is not playing shows its full length.
    if (deck.nState == DECK_PLAYING && m_services.pDeckEngine)
        return MinutesSeconds((m_services.pDeckEngine->GetTimeRemainingMs(deck.nChannel) + 500) / 1000);
    return MinutesSeconds(deck.nLengthSeconds);
}

// Time until the whole stack has played out. With 30000 ms left on cue 1, a next cut of 180000 ms
// and an overlap of 4000 ms, the result is 206000. Decks with cue number 0 are not counted.
int64_t C10DeckModel::StackTimeMs() const
{
    int64_t llTotal = 0;
    const tagDECK* pPrevious = nullptr;
    // By cue number, and within one number in deck order.
    for (int nCue = 1; nCue <= kCueLast; ++nCue)
        for (const tagDECK& deck : m_aDecks)
        {
            if (deck.nCueNumber != nCue)
                continue;
            if (nCue == 1)
            {
                const int nRemaining =
                    m_services.pDeckEngine ? m_services.pDeckEngine->GetTimeRemainingMs(deck.nChannel) : 0;
                // Several decks can hold cue number 1; the longest remaining time counts, not
                // their sum.
                llTotal = std::max<int64_t>(llTotal, nRemaining);
            }
            else
            {
                llTotal += deck.nLengthMs;
                // The overlap needs a deck before this one. When no deck holds cue 1, the first
                // one found adds its full length.
                if (pPrevious && m_services.pDeckEngine)
                    llTotal -= m_services.pDeckEngine->CalcSegueOverlap(
                        pPrevious->nOutroType, pPrevious->nOutroMs, static_cast<int>(pPrevious->nLengthMs),
                        deck.nIntroType, deck.nIntroMs, static_cast<int>(deck.nLengthMs));
            }
            pPrevious = &deck;
        }
    return llTotal;
}

// A selection made moments ago wins until its time runs out: 1 for a preset, 2 for a deck. After
// that 0 means the playing preset, 3 the running deck and 4 nothing to show.
int C10DeckModel::InfoPanelMode() const
{
    if (m_llInfoUntilMs != 0 && m_llInfoUntilMs >= static_cast<int64_t>(Tick()) && (m_nInfoMode == 1 || m_nInfoMode == 2))
        return m_nInfoMode;
    if (m_bPresetPlaying)
        return 0;
    return m_bDecksRunning ? 3 : 4;
}

std::string C10DeckModel::InfoPanelText() const
{
    const int nMode = InfoPanelMode();
    if (nMode == 4)
        return " ";
    const auto text = [](const std::string& name, const std::string& description, const std::string& artist,
                         const std::string& outCue, const std::string& intro, const std::string& outro) {
        return fmt::format("N: {}\nD: {}\nA: {}\nO: {}\nI: {} O: {}\n", name, description, artist, outCue, intro, outro);
    };
    if (nMode == 0 || nMode == 1)
    {
        const int nButton = nMode == 0 ? m_nPlayingPreset : m_nSelectedPreset;
        // No valid button still gives the labels, with empty values.
        if (nButton < 0 || nButton >= kTenDeckPresetCount)
            return text("", "", "", "", "", "");
        const tagPRESET_BUTTON& preset = m_aPresets[static_cast<size_t>(nButton)];
        return text(preset.strName, preset.strDescription, preset.strArtist, preset.strOutCue, preset.strIntro,
                    preset.strOutro);
    }
    const tagDECK* pDeck = nullptr;
    if (nMode == 2)
        pDeck = &m_aDecks[static_cast<size_t>(m_nSelectedDeck)];
    else
        for (const tagDECK& deck : m_aDecks)
            if (deck.nCueNumber == 1)
            {
                pDeck = &deck;
                break;
            }
    if (!pDeck)
        return text("", "", "", "", "", "");
    // Deck intro and outro are cut to whole seconds, so 7900 ms reads 7; presets already hold
    // theirs as text.
    return text(pDeck->strDisplayName, pDeck->strDescription, pDeck->strArtist, pDeck->strOutCue,
                std::to_string(pDeck->nIntroMs / 1000), std::to_string(pDeck->nOutroMs / 1000));
}

std::pair<int, int> C10DeckModel::VuLevels() const
{
    if (m_nVuResolutionMs == 0)
        return {0, 0};
    // When decks and a preset both run, the meters follow the decks.
    CPlayEngine* pEngine = m_bDecksRunning ? m_services.pDeckEngine : m_bPresetPlaying ? m_services.pPresetEngine : nullptr;
    if (!pEngine)
        return {0, 0};
    return {pEngine->GetLeftLevel(-1), pEngine->GetRightLevel(-1)};
}

// Maps a level to the bar's right edge on a 60 dB scale, or -1 for no bar. On a meter from 0 to
// 300, level 16384 lies about 6 dB down, takes off 30 and gives 270.
int C10DeckModel::VuBarRight(const RECT& rcMeter, int nLevel)
{
    // The lower bound keeps log10 away from zero, which has no finite logarithm.
    nLevel = std::clamp(nLevel, 1, 32767);
    const double dAttenuation = std::min(60.0, std::fabs(20.0 * std::log10(nLevel / 32768.0)));
    if (dAttenuation >= 59.5)
        return -1;
    return rcMeter.right - static_cast<int>((rcMeter.right - rcMeter.left) * dAttenuation / 60.0);
}

// The order of the tests is the priority: a played button that is also selected keeps the played
// fill.
C10DeckModel::PresetFill C10DeckModel::PresetFillOf(int nButton) const
{
    const tagPRESET_BUTTON& preset = m_aPresets[static_cast<size_t>(nButton)];
    if (preset.bPlaying && !preset.strFile.empty())
        return FILL_PLAYING;
    if (preset.bPlayed)
        return FILL_PLAYED;
    if (nButton == m_nSelectedPreset)
        return FILL_SELECTED;
    return preset.strFile.empty() ? FILL_EMPTY : FILL_MENU;
}
