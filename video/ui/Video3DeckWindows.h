#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "shell/frame/CView.h"

#include <QPointer>

#include <map>

class CQVApp;
class CVideo3DeckView;
class QLabel;
class QStatusBar;

// The three-deck video player's window kind: its document, its frame and the view that hosts
// the player's form, made for the application that owns the connections, channels and headers.
// The document holds nothing: the rundown list lives in the view.
class CVideo3DeckDoc : public CDocument
{
public:
    bool OnNewDocument() override;
};

// The player's frame: title "Quindle", shown maximised, placement kept in the user's settings
// under "Quindle", a status bar with the time left in the list and the logging mode. Its close
// box does nothing: the player goes when the program ends.
class CVideo3DeckFrame : public CPersisIniMDIChildWnd
{
    Q_OBJECT

public:
    enum Pane
    {
        ID_INDICATOR_1 = 3542,
        ID_INDICATOR_2 = 3543,
        ID_INDICATOR_3 = 3544,
    };
    static constexpr const char* kModeText = "Mode: Audition - Logging Disabled";

    explicit CVideo3DeckFrame(CQVApp& app);
    ~CVideo3DeckFrame() override;
    void PreCreateWindow() override;
    bool OnCreate() override;
    // Every player frame shares one value with the others.
    int GetZoomMode() override;
    void SetZoomMode(int nZoomMode) override;

    QStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QLabel* Pane(int nPane) const;
    // Pane texts from the player as it stands.
    void UpdateStatusBar();

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    CQVApp& m_app;
    QStatusBar* m_pStatusBar = nullptr;
    std::map<int, QLabel*> m_panes;
    bool m_bCounted = false;
};

class CVideo3DeckHostView : public CView
{
    Q_OBJECT

public:
    explicit CVideo3DeckHostView(CQVApp& app);
    ~CVideo3DeckHostView() override;

    void OnInitialUpdate() override;
    CVideo3DeckView* Form() const;

private:
    CQVApp& m_app;
    QPointer<CVideo3DeckView> m_pForm;
};

// Registers the three classes under the names the template gives them.
void RegisterVideo3DeckWindows(CQVApp& app);
// The open player's form, or null.
CVideo3DeckView* GetVideo3DeckView(CQVApp& app);
