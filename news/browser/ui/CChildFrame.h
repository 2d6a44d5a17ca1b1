#pragma once

#include "shell/frame/CPersisIniMDIChildWnd.h"

#include <array>
#include <map>
#include <string>

class QLabel;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QToolBar;
class CQVBrowserView;

// The wire browser window: a toolbar, the splitter of the search-button bar, the story list and
// the script pane over one document, and four status panes. Each window keeps its widths and
// sizes in "Browser<n>" (n = the open browsers when it was made) and in "CommonBrowser".
class CChildFrame : public CPersisIniMDIChildWnd
{
    Q_OBJECT
public:
    enum Pane
    {
        ID_PANE_MESSAGE = 0,
        ID_PANE_FOUND = 3513,
        ID_PANE_SEARCH = 3515,
        ID_PANE_SORT = 3518,
    };
    CChildFrame();
    ~CChildFrame() override;

    void PreCreateWindow() override;
    static int OpenBrowsers() { return s_nOpenBrowsers; }

    bool ReadColumns(std::array<int, 4>& widths) const;
    void SaveColumns(const std::array<int, 4>& widths);
    void ReadSplitter(int& nListHeight, int& nButtonsHeight) const;
    void SaveSplitter(int nListHeight, int nButtonsHeight);
    // "Search" with the list position; "2Search" with the table index (positions 0 and 1) or
    // the search word of at most 20 characters (positions 2 and 3).
    void SaveSearch(int nPosition, const std::string& word, int nIndex);
    void SetPaneText(const std::string& text, int nPane);
    std::string GetPaneText(int nPane) const;
    // The found, search and sort panes from the list's state.
    void UpdateStatusPanes();
    // Close Browser: the document's close, which no layout keeps from closing the window.
    void CloseBrowser();

    // One zoom mode for every browser window: on in the Classic and Dual Screen layouts.
    int GetZoomMode() override;
    void SetZoomMode(int nZoomMode) override;

    QSplitter* GetSplitter() const { return m_pSplitter; }
    QToolBar* GetToolBar() const { return m_pToolBar; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    CQVBrowserView* GetList() const { return m_pList; }

protected:
    // The close box does nothing while the program keeps its windows in a Classic or Dual Screen
    // layout.
    void closeEvent(QCloseEvent* pEvent) override;
    // Browser windows share one placement: the base keeps it in "CommonBrowser".

private:
    void BuildPanes();
    std::string ReadBoth(const std::string& key) const;

    QSplitter* m_pSplitter = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    CQVBrowserView* m_pList = nullptr;
    std::map<int, QLabel*> m_panes;
    bool m_bClosingBrowser = false;
    static int s_nOpenBrowsers;
};
