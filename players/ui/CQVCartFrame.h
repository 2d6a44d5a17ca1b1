#pragma once

#include "shell/frame/CKeepOpenMDIChildWnd.h"
#include "players/ui/CQVCartDoc.h"

#include <QPointer>

#include <map>

class CQVCartView;
class QLabel;
class QSplitter;
class QStatusBar;

// The audio player's frame: the player form over the script pane, and a status bar with the
// three deck panes, the estimate pane and the mode pane. Placement under [AudioPlayer] of the
// user's settings file. In the Classic and Dual Screen layouts its close box does nothing.
class CQVCartFrame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT

public:
    static constexpr const char* kSection = "AudioPlayer";

    CQVCartFrame() = default;
    ~CQVCartFrame() override;

    void PreCreateWindow() override;
    bool OnCreate() override;

    CQVCartView* CartView() const;
    QSplitter* Splitter() const { return m_wndSplitter; }
    QStatusBar* StatusBar() const { return m_wndStatusBar; }
    QString PaneText(int nPane) const;
    // The deck panes and the mode pane, as the form's timer asks.
    void UpdatePanes();

    // Points at the form's On Air flag once the form is set up.
    const bool* m_pOnAirFlag = nullptr;

protected:
    bool KeepsOpen() const override;

private:
    void BuildPanes();
    void AddStatusPanes();

    QPointer<CQVCartView> m_pCartView;
    QSplitter* m_wndSplitter = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    std::map<int, QLabel*> m_panes;
};
