#pragma once

#include "shell/frame/CKeepOpenMDIChildWnd.h"

#include <map>

class QLabel;
class QStatusBar;
class QToolBar;

// The on-air screen's frame: caption "On Air", shown maximised, placement kept in the user's
// settings file under "10Deck". In the Classic and Dual Screen layouts the screen stays put:
// its close box does nothing.
class C10DeckFrame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT

public:
    enum Pane
    {
        ID_INDICATOR_1 = 3542,
        ID_INDICATOR_2 = 3543,
        ID_INDICATOR_3 = 3544,
    };

    C10DeckFrame();
    ~C10DeckFrame() override;

    void PreCreateWindow() override;
    bool OnCreate() override;
    // The toolbar, above the view.
    bool OnCreateClient();

    QToolBar* GetToolBar() const { return m_pToolBar; }
    QStatusBar* GetStatusBar() const { return m_pStatusBar; }
    // The panes show the status of the decks' first and second device and the presets' device.
    void UpdatePanes();
    // The toolbar's buttons take the view's enable and check rules.
    void UpdateToolBar();

protected:
    // The Classic and Dual Screen layouts keep the on-air screen open.
    bool KeepsOpen() const override;
    void closeEvent(QCloseEvent* pEvent) override;

private:
    QToolBar* m_pToolBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    std::map<int, QLabel*> m_panes;
};
