/*
 * Connects the audio windows, the recorder and the file-header cache to the application object.
 * The status windows reach decks, clock and saved position through a host object, the recorder
 * gets a set of callbacks, and the header cache is handed a copy of the settings. The host and
 * callbacks refer to the application, which has to outlive them; the cache's copied values change
 * only when ApplyMetadataSettings runs again.
 */
#include "app/ProgramAudio.h"

#include "app/AutomationDeckWindows.h"
#include "app/CQVApp.h"
#include "audio/CAudioFileHeaderCache.h"
#include "audio/CPlayEngine.h"
#include "audio/ui/CAudioStatusDlg.h"
#include "automation/CMallowbyView.h"

namespace
{

// The status windows' view of the program: the decks' play engines and the shared position.
class CProgramAudioStatusHost : public IAudioStatusHost
{
public:
    explicit CProgramAudioStatusHost(CQVApp& app) : m_app(app) {}

    tagPLAY_DEVICE* FindDeckDevice(int nDeck, int nSlot) override
    {
        // Decks count from 1 here and from 0 in GetDeckView, so deck 1 asks for view 0. A deck
        // without a view gives null.
        CMallowbyDeckView* pView = GetDeckView(m_app, nDeck - 1);
        return pView ? pView->Deck().Playlist().m_PlayEngine.GetAudioObject(nSlot) : nullptr;
    }
    uint64_t GetTickCount64Ms() override { return m_app.m_clock.Tick(); }
    bool IsFirstStatusWindow(const CAudioStatusDlg* pWindow) override
    {
        // Entries of windows already destroyed read as null and are passed over, so the first one
        // still open decides.
        for (const QPointer<QWidget>& pOpen : m_app.m_audioStatusDlgs)
            if (!pOpen.isNull())
                return pOpen == pWindow;
        // With no open window in the list, the asking window counts as the first.
        return true;
    }
    void SetStatusWindowPosition(int nLeft, int nTop) override
    {
        m_app.m_nAudioStatusLeft = nLeft;
        m_app.m_nAudioStatusTop = nTop;
    }
    void RemoveStatusWindow(CAudioStatusDlg* pWindow) override { m_app.RemoveAudioStatusDlg(pWindow); }

private:
    CQVApp& m_app;
};

} // namespace

AUDIO_RECORDER_SERVICES ProgramRecorderServices(CQVApp& app)
{
    AUDIO_RECORDER_SERVICES services;
    services.TickMs = [&app] { return app.m_clock.Tick(); };
    services.TimeSeconds = [&app] { return static_cast<int64_t>(app.m_clock.Now().GetTime()); };
    services.SoundTickMs = services.TickMs;
    services.LogAudioInDevices = [&app](const void*, const std::vector<std::string>& names) {
        app.LogAudioInDevices(names, 0, nullptr);
    };
    return services;
}

void ApplyMetadataSettings(CQVApp& app)
{
    // Starts from the cache's present settings, so fields not set here keep their values.
    AUDIO_METADATA_SETTINGS settings = app.AudioFileHeaderCache().GetMetadataSettings();
    settings.bLookForCartChunk = app.m_bLookForCartChunk;
    settings.bPrependAcm = app.m_bPrependAcmToCompressedFiles;
    settings.bWriteAlbumYearIsrcNull = app.m_bWriteAlbumYearIsrcToIdxNull;
    settings.strUserName = app.m_strLoggedInPerson;
    settings.ShowMessage = [&app](const std::string& text) { app.m_uiHooks.MessageBox(text); };
    app.AudioFileHeaderCache().SetMetadataSettings(settings);
}

void RegisterAudioStatusWindow(CQVApp& app)
{
    app.m_programHooks.CreateAudioStatusWindow = [&app](QWidget* pParent) -> QWidget* {
        // One host serves all status windows. Being static, it outlives each of them, and it stays
        // bound to the application of the first call.
        static CProgramAudioStatusHost host(app);
        // The window deletes itself when it closes.
        return new CAudioStatusDlg(host, app.m_iniCache, pParent);
    };
}
