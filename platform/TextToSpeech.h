#pragma once

#include <cstdint>
#include <string>

// The speech synthesiser the Text To Wave lines speak with: four calls, as the lines use them.
// Speaker -1 is the synthesiser's default voice, 0 and 1 the two named voices of the settings.
// The synthesiser is started on first use and kept for the program's life.
class CTextToSpeech
{
public:
    // The voices that speaker 0 ("Kate") and 1 ("Paul") stand for.
    struct VOICES
    {
        std::string strSpeaker0 = "en+f3";
        std::string strSpeaker1 = "en+m3";
    };

    // The program's one synthesiser.
    static CTextToSpeech& Instance();

    void SetVoices(const VOICES& voices) { m_voices = voices; }
    // 0 when the synthesiser runs, with the code that LoadVoice answers on success in nLoaded.
    int GetInfo(int32_t& nLoaded);
    // The code of GetInfo when the speaker's voice was taken, another value otherwise.
    int16_t LoadVoice(int nSpeaker);
    // Speaks the text into a 16-bit PCM WAV file at path with the loaded voice; 1 when written.
    int16_t TextToFile(const std::string& text, const std::string& path, int nSpeaker);
    void UnloadVoice(int nSpeaker);

private:
    CTextToSpeech() = default;
    bool Start();

    VOICES m_voices;
    bool m_bStarted = false;
    int m_nSampleRate = 0;
};
