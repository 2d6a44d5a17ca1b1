#pragma once

#include "shell/frame/CKeepOpenMDIChildWnd.h"

#include <QTimer>

#include <array>
#include <string>

class CSalesView;
class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;
struct SalesSmartDialState;

// The Sales window's frame: the toolbar of nine buttons, the menu, the five-pane status bar and
// the stats line of the title. Its placement is kept in section "Sales" of the user's settings.
class CSalesFrame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT

public:
    static constexpr int kPaneCount = 5;
    static constexpr const char* kTitle = "Trovella";

    CSalesFrame();
    ~CSalesFrame() override;

    void PreCreateWindow() override;
    // The bars, the view's creation and the program-wide count; false when the view could not
    // be created (the window does not open).
    bool OnCreate() override;
    bool OnCreateClient();
    bool IsWindowCreated() const { return m_bWindowCreated; }

    void SetStatsLine(const std::string& line);
    const std::string& GetStatsLine() const { return m_strStatsLine; }
    void UpdateTitle();
    void SetPaneText(int nPane, const std::string& text);

    // The smart dialer's clock (timer 1, once a second) and its Break (Ctrl+B) and Lunch (Ctrl+L).
    static constexpr int kSmartDialTimer = 1;
    static constexpr int kSmartDialTimerMs = 1000;
    void OnTimer(int nId);
    void OnStartBreak();
    void OnStartLunch();
    bool IsSmartDialRunning() const { return m_smartDialTimer.isActive(); }
    std::string GetPaneText(int nPane) const;

    CSalesView* GetSalesView() const { return m_pView; }
    QToolBar* GetToolBar() const { return m_pToolBar; }
    QStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    QLabel* GetPane(int nPane) const { return m_panes[static_cast<size_t>(nPane)]; }

protected:
    bool KeepsOpen() const override;

private:
    void CreateMenuAndToolBar();
    void FitToContents();
    void StartSmartDial();
    bool IsSmartDialOn() const;
    // The countdown of a break or lunch; its "End Break" sets the clock running again.
    void RunCountdown(const char* text);

    QMenuBar* m_pMenuBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    std::array<QLabel*, kPaneCount> m_panes{};
    std::string m_strStatsLine;
    CSalesView* m_pView = nullptr;
    SalesSmartDialState* m_pSmartDial = nullptr;
    QTimer m_smartDialTimer;
    bool m_bWindowCreated = false;
};
