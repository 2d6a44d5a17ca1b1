/*
 * Speaks text through eSpeak NG and stores it as a WAV file. Start runs from GetInfo and
 * LoadVoice, while TextToFile does not start the synthesiser itself and gives 0 until one of them
 * has. Samples travel from the library's callback through a file-wide pointer into a local vector,
 * then through MakeWave to disk. With that one pointer, only one text can be spoken at a time.
 */
#include "platform/TextToSpeech.h"
#include "platform/WriteFileReplacing.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kLoadedCode = 1;

// Where the synthesis callback collects the samples of one text.
std::vector<int16_t>* g_pSamples = nullptr;

// eSpeak may call this many times for one text, and with a null wave at the end; returning 0 lets
// synthesis go on.
int CollectSamples(short* pWave, int nSamples, espeak_EVENT*)
{
    if (g_pSamples && pWave && nSamples > 0)
        g_pSamples->insert(g_pSamples->end(), pWave, pWave + nSamples);
    return 0;
}

// Lowest byte first, as RIFF wants: 22050 (0x5622) in 4 bytes gives 22 56 00 00.
void PutLe(std::string& bytes, uint32_t value, int nBytes)
{
    for (int n = 0; n < nBytes; ++n)
        bytes += static_cast<char>((value >> (8 * n)) & 0xFF);
}

// A mono 16-bit PCM RIFF file of the samples.
std::string MakeWave(const std::vector<int16_t>& samples, int nRate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: 1000 samples make 2000 data bytes, 2036
    // here and a file of 2044.
    PutLe(bytes, 36 + dataBytes, 4);
    bytes += "WAVEfmt ";
    PutLe(bytes, 16, 4);
    PutLe(bytes, 1, 2);
    PutLe(bytes, 1, 2);
    PutLe(bytes, static_cast<uint32_t>(nRate), 4);
    PutLe(bytes, static_cast<uint32_t>(nRate) * 2, 4);
    PutLe(bytes, 2, 2);
    PutLe(bytes, 16, 2);
    bytes += "data";
    PutLe(bytes, dataBytes, 4);
    for (int16_t sample : samples)
        PutLe(bytes, static_cast<uint16_t>(sample), 2);
    return bytes;
}
} // namespace

CTextToSpeech& CTextToSpeech::Instance()
{
    static CTextToSpeech speech;
    return speech;
}

bool CTextToSpeech::Start()
{
    if (m_bStarted)
        return true;
    // Synchronous output hands the samples to the callback instead of a sound card. A failed start
    // leaves m_bStarted false, so the next call tries again.
    const int nRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (nRate <= 0)
        return false;
    espeak_SetSynthCallback(CollectSamples);
    m_nSampleRate = nRate;
    m_bStarted = true;
    return true;
}

int CTextToSpeech::GetInfo(int32_t& nLoaded)
{
    if (!Start())
        return -1;
    nLoaded = kLoadedCode;
    return 0;
}

int16_t CTextToSpeech::LoadVoice(int nSpeaker)
{
    if (!Start())
        return 0;
    const std::string* pName =
        nSpeaker == 0 ? &m_voices.strSpeaker0 : nSpeaker == 1 ? &m_voices.strSpeaker1 : nullptr;
    espeak_ERROR error;
    if (pName)
        error = espeak_SetVoiceByName(pName->c_str());
    else
    {
        // Any speaker but 0 and 1 lands here; a voice with no properties set selects the default.
        espeak_VOICE voice{};
        error = espeak_SetVoiceByProperties(&voice);
    }
    return error == EE_OK ? static_cast<int16_t>(kLoadedCode) : 0;
}

int16_t CTextToSpeech::TextToFile(const std::string& text, const std::string& path, int)
{
    if (!m_bStarted)
        return 0;
    std::vector<int16_t> samples;
    g_pSamples = &samples;
    // The size counts the terminating null as well.
    const espeak_ERROR error = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                            espeakCHARS_UTF8, nullptr, nullptr);
    espeak_Synchronize();
    // Cleared before any return, since the vector it points to dies with this call.
    g_pSamples = nullptr;
    if (error != EE_OK)
        return 0;
    // Written beside the destination and renamed when complete, so a failed write leaves no
    // cut-off file there for a deck to play.
    return WriteFileReplacingKeepingMode(path, MakeWave(samples, m_nSampleRate)) ? 1 : 0;
}

void CTextToSpeech::UnloadVoice(int)
{
    // The voice stays with the synthesiser until the next one is taken.
}
