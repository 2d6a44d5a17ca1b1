/*
 * Connects the audio code to the application object: one function builds the recorder's callbacks,
 * the other fills in the metadata settings. The lambdas hold the application by reference and read
 * it at each call, so it must outlive them.
 */
#include "shell/app/ProgramAudio.h"

#include "shell/app/CQVApp.h"
#include "audio/CAudioFileHeaderCache.h"


AUDIO_RECORDER_SERVICES ProgramRecorderServices(CQVApp& app)
{
    AUDIO_RECORDER_SERVICES services;
    services.TickMs = [&app] { return app.m_clock.Tick(); };
    services.TimeSeconds = [&app] { return static_cast<int64_t>(app.m_clock.Now().GetTime()); };
    // The sound tick is a copy of the same callback, so both ticks read one clock.
    services.SoundTickMs = services.TickMs;
    services.LogAudioInDevices = [&app](const void*, const std::vector<std::string>& names) {
        app.LogAudioInDevices(names, 0, nullptr);
    };
    return services;
}

void ApplyMetadataSettings(CQVApp& app)
{
    // Starts from the cache's present settings, so the fields not set here keep their values.
    AUDIO_METADATA_SETTINGS settings = app.AudioFileHeaderCache().GetMetadataSettings();
    settings.bLookForCartChunk = app.m_bLookForCartChunk;
    settings.bPrependAcm = app.m_bPrependAcmToCompressedFiles;
    settings.bWriteAlbumYearIsrcNull = app.m_bWriteAlbumYearIsrcToIdxNull;
    settings.strUserName = app.m_strLoggedInPerson;
    settings.ShowMessage = [&app](const std::string& text) { app.m_uiHooks.MessageBox(text); };
    app.AudioFileHeaderCache().SetMetadataSettings(settings);
}
