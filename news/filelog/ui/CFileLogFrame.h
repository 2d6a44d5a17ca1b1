#pragma once

#include "shell/frame/CKeepOpenMDIChildWnd.h"

#include <map>
#include <string>

class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;
class CFileLogView;

// The file-log window: menu, toolbar and six status panes over the list view, its title made of
// the index caption and the sort text, and its settings section "Filelog<n>" (n = the open
// file-log windows when it was made) with "CommonFileLog" as the shared fall-back. The Dual
// Screen layout keeps it against its close box; its menu's Close closes it.
class CFileLogFrame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT
public:
    enum Pane
    {
        ID_PANE_MESSAGE = 0,
        ID_PANE_LENGTH = 3526,
        ID_PANE_OPEN = 3541,
        ID_PANE_SEARCH = 3530,
        ID_PANE_FOUND = 3531,
        ID_PANE_FREE = 59,
    };
    static constexpr const char* kCommonSection = "CommonFileLog";

    CFileLogFrame();
    ~CFileLogFrame() override;

    void PreCreateWindow() override;
    static int OpenFileLogs() { return s_nOpenFileLogs; }
    static void CountOpened() { ++s_nOpenFileLogs; }

    // "CurrentDir" of the frame's section, else of "CommonFileLog"; empty when both say "None".
    std::string LoadCurrentFolder() const;
    void StoreCurrentFolder(const std::string& folder);
    void SetIndexCaption(const std::string& caption) { m_strIndexCaption = caption; }
    std::string SortText() const;
    void RefreshTitle();
    // The panes from the view's counters.
    void UpdatePanes();

    void SetPaneText(const std::string& text, int nPane);
    std::string GetPaneText(int nPane) const;
    QToolBar* GetToolBar() const { return m_pToolBar; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    CFileLogView* GetView() const { return m_pView; }

protected:
    bool KeepsOpen() const override { return LayoutKeepsWindowsOpen(); }

private:
    void BuildBars();

    QMenuBar* m_pMenuBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    CFileLogView* m_pView = nullptr;
    std::map<int, QLabel*> m_panes;
    std::string m_strIndexCaption = "FileLog";
    static int s_nOpenFileLogs;
};
