#pragma once

#include "shell/frame/CPersisIniMDIChildWnd.h"

#include <array>
#include <map>
#include <string>

class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;

// The media log's frame: its menu, toolbar and status panes, and the folder and column widths
// it keeps in its settings section ("Medialog" + the media log windows already open, with
// "CommonAudioLog" as the fall-back of every value, the placement included).
class CWaveLogFrame : public CPersisIniMDIChildWnd
{
    Q_OBJECT

public:
    // Status panes.
    enum Pane
    {
        ID_INDICATOR_PREVIEW = 3542,
        ID_INDICATOR_FOLDER = 3521,
        ID_INDICATOR_SORT = 3522,
        ID_INDICATOR_TOTAL = 58,
        ID_INDICATOR_FREE = 59,
    };
    static constexpr int ID_CLOSE_FRAME = 2912;
    static constexpr const char* kCommonSection = "CommonAudioLog";
    static constexpr int kColumnCount = 24;

    CWaveLogFrame();
    // The view keeps its folder and widths while it still knows its frame.
    ~CWaveLogFrame() override;

    void PreCreateWindow() override;
    // The bars and the caption; false when the view is not a media log view.
    bool OnCreateClient();
    // Shown zoomed or split: one value for every media log frame.
    int GetZoomMode() override;
    void SetZoomMode(int nZoomMode) override;
    // The close command: closes the frame whatever the screen layout.
    void CloseFrame();

    // The references the panes show; a pane keeps its first text until its reference is set.
    void SetPaneReferences(const std::string* pFolder, const std::string* pTotal, const std::string* pFree,
                           const int* pSortColumn, const bool* pAscending);
    void SetPreviewText(const std::string& text);
    void UpdatePanes();
    std::string GetPaneText(int nPane) const;

    // "CurrentDir" of the frame's section, else of "CommonAudioLog"; "" when neither holds one.
    std::string GetCurrentDir() const;
    // True when a "Columns" value was found; the widths are 100 otherwise.
    bool LoadColumnWidths(std::array<int, kColumnCount>& widths) const;
    void SaveColumnWidths(const std::array<int, kColumnCount>& widths);
    void SaveCurrentDir(const std::string& folder);

    QToolBar* GetToolBar() const { return m_pToolBar; }
    QStatusBar* GetStatusBar() const { return m_pStatusBar; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void AddPane(int nPane, const char* initialText, int nWidth);
    // Writes the value to the user settings file's section, whatever section the frame reads.
    void WriteUserValue(const std::string& section, const std::string& key, const std::string& value);

    QMenuBar* m_pMenuBar = nullptr;
    QToolBar* m_pToolBar = nullptr;
    QStatusBar* m_pStatusBar = nullptr;
    std::map<int, QLabel*> m_panes;
    const std::string* m_pFolder = nullptr;
    const std::string* m_pTotal = nullptr;
    const std::string* m_pFree = nullptr;
    const int* m_pSortColumn = nullptr;
    const bool* m_pAscending = nullptr;
    bool m_bClosing = false;
};
