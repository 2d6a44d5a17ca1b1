#pragma once

#include "shell/frame/CPersisIniMDIChildWnd.h"
#include "news/notepad/CNotepadNumbers.h"

#include <map>
#include <string>

class QLabel;
class QStatusBar;
class QToolBar;

// The window of a notepad: its toolbar and status panes, the numbers of the plain notepads
// (1 to 128 as shown) and their count, and one placement per notepad kind.
class CQVNoteFrame : public CPersisIniMDIChildWnd
{
    Q_OBJECT

public:
    enum Pane
    {
        ID_INDICATOR_LOCK = 3546,
        ID_INDICATOR_LINE = 3545,
        ID_INDICATOR_CARD1 = 3542,
        ID_INDICATOR_CARD2 = 3543,
        ID_INDICATOR_CARD3 = 3544,
    };
    static constexpr int ID_CLOSE_WINDOW = 2913;
    static constexpr int ID_NEWS_AUDIO = 2961;

    CQVNoteFrame();
    ~CQVNoteFrame() override;

    void PreCreateWindow() override;
    bool OnCreate() override;
    int GetZoomMode() override;
    void SetZoomMode(int nZoomMode) override;

    int GetNoteKind() const { return m_nKind; }
    void SetNoteKind(int nKind) { m_nKind = nKind; }
    // -1 when a plain notepad found every number taken.
    int GetNotepadNumber() const { return m_nNumber; }
    int AllocateNotepadNumber();
    void ReleaseNotepadNumber();
    void SetIniNames();

    void SetPaneText(int nPane, const std::string& text, bool bRed = false);
    std::string GetPaneText(int nPane) const;
    QStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QToolBar* GetToolBar() const { return m_pToolBar; }

    // Ctrl+D: the outside news-audio program, waited for.
    void OnNewsAudio();
    bool OnCommand(int nId);

    static CNotepadNumbers& Numbers();
    // The section that all notepads of the frame's kind share.
    std::string KindSection() const;

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void moveEvent(QMoveEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void CreateBars();
    void ApplyPlacement(const WINDOWPLACEMENT& placement);

    int m_nKind = 0;
    int m_nNumber = -1;
    bool m_bCounted = false;
    QToolBar* m_pToolBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    std::map<int, QLabel*> m_panes;
};
