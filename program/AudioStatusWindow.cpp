/*
 * Gives the audio status windows access to the decks' play engines through a host interface, and
 * installs the hook that creates such windows. The host looks everything up in the application
 * object at each call, so a closed deck simply yields a null device.
 */
#include "program/AudioStatusWindow.h"

#include "automation/ui/AutomationDeckWindows.h"
#include "shell/app/CQVApp.h"
#include "audio/CPlayEngine.h"
#include "audio/ui/CAudioStatusDlg.h"
#include "automation/deck/CMallowbyView.h"

namespace
{

// The status windows' view of the program: the decks' play engines and the shared position.
class CProgramAudioStatusHost : public IAudioStatusHost
{
public:
    explicit CProgramAudioStatusHost(CQVApp& app) : m_app(app) {}

    tagPLAY_DEVICE* FindDeckDevice(int nDeck, int nSlot) override
    {
        // Deck numbers start at 1 here and at 0 in GetDeckView: deck 1 is index 0.
        CMallowbyDeckView* pView = GetDeckView(m_app, nDeck - 1);
        return pView ? pView->Deck().Playlist().m_PlayEngine.GetAudioObject(nSlot) : nullptr;
    }
    uint64_t GetTickCount64Ms() override { return m_app.m_clock.Tick(); }
    bool IsFirstStatusWindow(const CAudioStatusDlg* pWindow) override
    {
        // Closed windows leave null entries, which are skipped. With the entries null, B, C only B
        // counts as first.
        for (const QPointer<QWidget>& pOpen : m_app.m_audioStatusDlgs)
            if (!pOpen.isNull())
                return pOpen == pWindow;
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

void RegisterAudioStatusWindow(CQVApp& app)
{
    app.m_programHooks.CreateAudioStatusWindow = [&app](QWidget* pParent) -> QWidget* {
        // Created with the first window and then shared, so the reference each window receives
        // stays valid.
        static CProgramAudioStatusHost host(app);
        // The window deletes itself when it closes.
        return new CAudioStatusDlg(host, app.m_iniCache, pParent);
    };
}
