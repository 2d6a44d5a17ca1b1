#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CKeepOpenMDIChildWnd.h"
#include "shell/frame/CView.h"
#include "audio/IAudioObjectOwner.h"
#include "core/settings/IniTypes.h"

#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CAudioObject;
class CNoteFindDlg;
class QContextMenuEvent;
class CPopViewerView;
class QAction;
class QPrinter;
class QTextEdit;
class QToolBar;

// The story viewer's document: the shown story as plain text. It never asks to be saved.
class CPopViewerDoc : public CDocument
{
public:
    bool SaveModified() override;
    bool CanCloseFrame(CPersisIniMDIChildWnd* pFrame) override;
    CPopViewerView* GetView() const;
    // Shift+F5: the news-audio tool on the text, waited for.
    void OnSendToKV5();
};

// The story viewer's window: its toolbar and one zoom state for all story viewers. The Dual
// Screen layout keeps it against its close box; its File menu's Close closes it.
class CPopViewerFrame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT
public:
    void PreCreateWindow() override;
    bool OnCreate() override;
    int GetZoomMode() override;
    void SetZoomMode(int nZoomMode) override;
    QToolBar* GetToolBar() const { return m_pToolBar; }
    // Where the next story viewer opens: the browser records its own placement here before it
    // opens one, for the run of the program.
    static void RememberPlacement(const WINDOWPLACEMENT& placement);
    static const std::optional<WINDOWPLACEMENT>& RememberedPlacement();

protected:
    bool KeepsOpen() const override;

private:
    QToolBar* m_pToolBar = nullptr;
};

// One wire story in a text view, sent by the wire browser that owns it: previous and next,
// printing (also on a timer for the browser's F5), saving, Rip + Read, the first web address and
// the audio the story names in brackets.
class CPopViewerView : public CView, public IAudioObjectOwner
{
    Q_OBJECT
public:
    // From the browser: the title and the text (wparam the address of a std::string).
    static constexpr uint32_t WM_VIEWER_TITLE = 32798;
    static constexpr uint32_t WM_VIEWER_TEXT = 32799;
    // To the owner.
    static constexpr uint32_t WM_VIEWER_PREVIOUS = 32788;
    static constexpr uint32_t WM_VIEWER_NEXT = 32789;
    static constexpr uint32_t WM_VIEWER_CLOSED = 32800;
    static constexpr unsigned WM_PLAYER_ENDED = 32769;
    static constexpr unsigned WM_PLAYER_BUFFER = 32770;
    enum Command
    {
        ID_PREVIOUS = 2884,
        ID_NEXT = 2883,
        ID_RIP_AND_READ = 2888,
        ID_PRINT = 57607,
        ID_ARCHIVE = 2924,
        ID_VIEW_HTTP = 3578,
        ID_SAVE = 57603,
        ID_SEND_TO_KV5 = 2965,
        ID_PLAY = 3776,
        ID_STOP = 4192,
        ID_PAGE_SETUP = 2905,
        ID_SELECT_FONT = 2910,
        ID_DOUBLE_SPACE = 2978,
        ID_PRINT_WITH_HEADER = 3698,
        ID_SWITCH = 2925,
        ID_SPLIT = 2973,
        ID_JUMP_NEXT_WINDOW = 2896,
        ID_HELP = 3062,
        ID_CLOSE = 57602,
        ID_FIND = 57636,
        ID_UNDO = 57643,
        ID_CUT = 57635,
        ID_COPY = 57634,
        ID_PASTE = 57637,
        ID_SELECT_ALL = 57642,
        ID_FIND_NEXT = 57640,
        ID_REPLACE = 57641,
    };

    CPopViewerView();
    ~CPopViewerView() override;

    void SetOwnerWindow(QObject* pOwner) { m_pOwner = pOwner; }
    QObject* GetOwnerWindow() const { return m_pOwner; }
    QTextEdit* GetEdit() const { return m_pEdit; }
    const std::string& GetTitle() const { return m_strTitle; }
    std::string GetText() const;
    CAudioObject* GetPlayer() const { return m_pPlayer.get(); }
    bool IsDoubleSpace() const { return m_bDoubleSpace; }
    bool IsPrintWithHeader() const { return m_bPrintWithHeader; }
    int GetTimedPrintStep() const { return m_nTimedPrintStep; }

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    bool IsCommandEnabled(int nId) const;
    QAction* GetAction(int nId) const;

    // The timed print of the browser's F5: prints on the sixth 50 ms step and brings the
    // browser back on the eighth.
    void StartTimedPrint(QWidget* pBrowserFrame);
    void OnTimedPrintStep();
    // The text as it goes to the printer (selection, header, double spacing).
    std::string BuildPrintText(QPrinter& printer);
    void OnFilePrint();
    void OnPageSetup();
    void OnSelectFont();
    void OnSaveAsText();
    void OnRipAndRead();
    void OnViewHttp();
    // The find or the replace dialog on the text.
    CNoteFindDlg* ShowFindDialog(bool bReplace);
    // The shared editing popup, at the pointer or, from the keyboard, inside the text's corner.
    void ShowPopupMenu(const QContextMenuEvent& event);
    void PlayStoryAudio();
    void StopAudio();
    void PostAudioMessage(unsigned nMessage, int nIdentifier) override;
    void OnAudioMessage(unsigned nMessage, int nIdentifier);

    // The save dialog of Save as text: the chosen path, empty for Cancel; tests answer it.
    static std::function<std::string()>& ChooseSavePath();

protected:
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    void BuildCommands();
    void SetUpPlayer();
    void SendToOwner(uint32_t nMessage);
    QTextEdit* m_pEdit;
    std::map<int, QAction*> m_actions;
    QPointer<QObject> m_pOwner;
    QPointer<QWidget> m_pBrowserFrame;
    QPointer<CNoteFindDlg> m_pFindDialog;
    std::string m_strTitle;
    std::unique_ptr<CAudioObject> m_pPlayer;
    RECT m_printMargins{1440, 1440, 1440, 1440};
    bool m_bDoubleSpace = false;
    bool m_bPrintWithHeader = false;
    int m_nLastPrintedPage = 0;
    int m_nTimedPrintStep = 0;
    bool m_bInTimer = false;
    int m_nTimer = 0;
};

void RegisterStoryViewerWindows();
