// The audio player's station channels and reports: latch and pulse outputs of the decks, the
// input channels that play and stop them, the now-playing report and the audio messages.

#include "players/CQVCartModel.h"

#include "audio/CAudioFileHeader.h"
#include "audio/CAudioObject.h"
#include "audio/IAudioObjectOwner.h"

namespace
{
constexpr int64_t kNowPlayingHeaderAgeMs = 99999999;
} // namespace

void CQVCartModel::SetLatch(int nDeck, bool bHi)
{
    if (!m_services.bNotepadPlayer || !m_services.SetOutputState)
        return;
    m_services.SetOutputState(m_nLatchChannel[Index(nDeck)], bHi);
    // Starting a deck also drops its stop pulse line.
    if (bHi)
        m_services.SetOutputState(m_nPulseChannel[Index(nDeck)], false);
}

void CQVCartModel::ReportNowPlaying(int nDeck)
{
    if (m_services.nNowPlayingDeck == 0 || !m_services.WriteNowPlaying)
        return;
    const std::string& path = m_strDeckPath[Index(nDeck)];
    const auto pHeader = HeaderOf(path, kNowPlayingHeaderAgeMs);
    m_services.WriteNowPlaying(m_services.nNowPlayingDeck, path, pHeader.get());
}

void CQVCartModel::OnInputChannel(int nChannel, int nState)
{
    if (nState == 0)
        return;
    for (int k = 1; k <= kDecks; ++k)
    {
        if (nChannel == m_nPlayInput[Index(k)])
            return OnPlayDeck(k);
        if (nChannel == m_nStopInput[Index(k)])
            return OnStopDeck(k);
    }
}

void CQVCartModel::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    if (nMessage == WM_AUDIO_FILL_IN_BUF)
    {
        if (ValidDeck(nIdentifier))
            OnStopDeck(nIdentifier);
        else if (nIdentifier == kPresetPlayerId)
            StopPreset();
    }
    else if (nMessage == WM_AUDIO_FILL_OUT_BUF)
    {
        if (ValidDeck(nIdentifier))
            DeckPlayer(nIdentifier).AudioOutFillBuffers(CAudioObject::kRequestRefill);
        else if (nIdentifier == kPresetPlayerId)
            m_PresetPlayer->AudioOutFillBuffers(CAudioObject::kRequestRefill);
    }
}
