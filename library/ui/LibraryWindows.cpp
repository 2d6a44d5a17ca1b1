#include "library/ui/LibraryWindows.h"

#include "app/CQVApp.h"
#include "app/CRuntimeClass.h"
#include "audio/CAudioObject.h"
#include "core/CIniCache.h"

#include <algorithm>
#include "library/ui/CWavelogEditorDlg.h"
#include "library/ui/CWaveLogDoc.h"
#include "library/ui/CWaveLogFrame.h"
#include "library/ui/CWaveLogView.h"

void RegisterLibraryWindows()
{
    CRuntimeClass<CDocument>::Register<CWaveLogDoc>("CWaveLogDoc");
    CRuntimeClass<CPersisIniMDIChildWnd>::Register<CWaveLogFrame>("CWaveLogFrame");
    CRuntimeClass<CView>::Register<CWaveLogView>("CWaveLogView");
    RegisterWavelogEditor();
}

// The metadata editor reads what the program read at start-up each time it opens; the category
// and status names are reloaded then.
void RegisterWavelogEditor()
{
    CWavelogEditorDlg::ProgramHooks().pCache = &theApp.AudioFileHeaderCache();
    CWavelogEditorDlg::ProgramUiHooks().ShowHelpTopic = [](const std::string& topic) { theApp.ShowHelpTopic(topic); };
    CWavelogEditorDlg::ProgramDialogs().ShellOpen = [](const std::string& path) {
        if (const auto& shellOpen = CWaveLogView::ProgramHooks().ShellOpen)
            shellOpen(path);
    };
    CWavelogEditorDlg::ProgramDialogs().MakePreviewChannel = []() -> std::unique_ptr<CAudioObject> {
        AUDIO_CHANNEL_SERVICES services;
        theApp.DeviceLister();
        if (!theApp.m_pAudioDevices)
            return nullptr;
        services.pDevices = theApp.m_pAudioDevices.get();
        services.pHeaderCache = &theApp.AudioFileHeaderCache();
        services.pPsdSender = theApp.GetPsdSender();
        services.nBuffersInitiallyRead = theApp.m_nAudioBuffersInitiallyRead;
        auto pChannel = std::make_unique<CAudioObject>(WM_AUDIO_FILL_IN_BUF, WM_AUDIO_FILL_OUT_BUF,
                                                       CWavelogEditorDlg::kPreviewId, services);
        pChannel->SetDevice(std::max(0, theApp.m_nPreviewAudioDevice));
        pChannel->SetBufferCount(theApp.m_nAudioBuffers);
        pChannel->SetRequiredSampleRate(theApp.m_bCheckSampleRate, theApp.m_nSampleRateAllowed);
        return pChannel;
    };
    CWavelogEditorDlg::ProgramSettings() = [] {
        WAVELOG_EDITOR_SETTINGS settings;
        for (size_t i = 0; i < settings.bDisplay.size(); ++i)
        {
            settings.bDisplay[i] = theApp.m_waveLogEditorFields[i].bDisplay;
            settings.strLabel[i] = theApp.m_waveLogEditorFields[i].strLabel;
        }
        settings.nStopDateIncrement = theApp.m_nDefaultStopDateIncrement;
        settings.strDefaultPlayPath = theApp.m_strDefaultPlayPath;
        settings.bObeyStartAndStopDates = theApp.m_bObeyStartAndStopDates;
        settings.bWriteAlbumYearIsrcToIdxNull = theApp.m_bWriteAlbumYearIsrcToIdxNull;
        settings.bZeviMasterEnable = theApp.m_iniCache.GetBool("ZEVI", "MasterEnable", false, false);
        settings.categories = theApp.LoadCategoryNames();
        settings.statuses = theApp.LoadStatusNames();
        settings.strHyperLinkOpen = theApp.m_strHyperLinkOpen;
        settings.strHyperLinkMiddle = theApp.m_strHyperLinkMiddle;
        settings.strHyperLinkEnd = theApp.m_strHyperLinkEnd;
        settings.nTrimThrottle = theApp.m_iniCache.GetInt("App", "Throttle", 90, false);
        return settings;
    };
}
