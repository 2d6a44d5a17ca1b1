#pragma once

#include "news/browser/CQVBrowserList.h"
#include "news/browser/ui/CPopViewer.h"
#include "news/browser/ui/CQVDoc.h"

#include <QPointer>
#include <QTimer>

#include <array>
#include <map>
#include <cstdint>
#include <string>

class CChildFrame;
class QAction;
class QTableView;
class CBrowserListModel;

// The story list of a wire browser window: N rows over the list engine's match list, texts read
// when a row is drawn. The search worker reports through message 32790; a 2000 ms timer follows
// new stories while the top row (or none) is selected and keeps the stored widths and sizes.
class CQVBrowserView : public CBrowserPane
{
    Q_OBJECT
public:
    static constexpr uint32_t WM_SEARCH_PROGRESS = 32790;
    static constexpr int kTimerPeriodMs = 2000;
    enum Command
    {
        ID_SEARCH = 2772,
        ID_ALL_STORIES = 2833,
        ID_UPDATE = 2771,
        ID_PRINT = 57607,
        ID_RIP_AND_READ = 2802,
        ID_QUICK_SEARCH_1 = 3716,
        ID_HELP = 3057,
        ID_OPEN_IN_NOTEPAD = 2835,
        ID_FILE_LOG = 2932,
        ID_NOTEPAD = 2926,
        ID_SPLIT = 2973,
    };

    CQVBrowserView();
    ~CQVBrowserView() override;

    // Opens the store; a failure is shown and leaves the view closed (the window does not open).
    bool Create(CChildFrame* pFrame);
    bool IsOpen() const { return m_bOpen; }
    // At the program's close: widths, the chosen search, the font and the splitter sizes.
    void SaveState();
    // The frame is going: no more status panes or sizes.
    void DetachFrame() { m_pFrame = nullptr; }
    void OnInitialUpdate() override;
    void OnUpdate() override;
    bool OnCommand(int nId) override;

    CQVBrowserList& Engine() { return *m_pList; }
    const CQVBrowserList& Engine() const { return *m_pList; }
    QTableView* GetTable() const { return m_pTable; }
    CQVDoc* GetDoc() const { return static_cast<CQVDoc*>(GetDocument()); }
    int GetShownCount() const { return m_nShownCount; }
    bool IsTimerRunning() const { return m_bTimerRunning; }
    const std::string& GetResultName() const { return m_strResultName; }

    // While a dialog of the window runs its own event loop the auto-update timer rests: no
    // worker may read the search a dialog is editing, nor the current story change under Archive,
    // Rip + Read or a save. One per dialog; the timer runs again when the last one ends.
    class CDialogPause
    {
    public:
        explicit CDialogPause(CQVBrowserView* pView);
        ~CDialogPause();
        CDialogPause(const CDialogPause&) = delete;
        CDialogPause& operator=(const CDialogPause&) = delete;

    private:
        CQVBrowserView* m_pView;
    };
    bool IsPausedForDialog() const { return m_nDialogDepth > 0; }

    void StartSearch();
    void ShowAllStories();
    bool OpenSearchDialog(int nIndex);
    void UpdateNow();
    void QuickSearch(int k);
    void StartAutoUpdateTimer();
    // One turn of the auto-update timer at the tick given.
    void OnTimerTick(uint64_t nNowMs);
    void SetBrowserTitle(const std::string& title);
    void SortByColumn(int nColumn);
    void SelectRow(int nRow);
    int SelectedRow() const;
    // Save, print and Rip + Read need a story; save, archive and the file log their rights.
    void UpdateCommandStates();
    QAction* GetAction(int nId) const { return m_actions.count(nId) ? m_actions.at(nId) : nullptr; }
    // The story viewer on the current story, opened when there is none; with bBringForward an
    // open viewer comes to the front.
    void ShowStory(bool bBringForward);
    CPopViewerView* GetViewer() const { return m_pViewer; }
    // F5 in the list: the story viewer prints the story and brings this window back.
    void PrintThroughViewer();

protected:
    bool event(QEvent* pEvent) override;

private:
    void BuildCommands(CChildFrame* pFrame);
    void OnProgress();
    void OnSelectionChanged();
    void RefreshRows();
    void RefreshButtons();
    std::array<int, 4> ColumnWidths() const;

    std::unique_ptr<CQVBrowserList> m_pList;
    CChildFrame* m_pFrame = nullptr;
    QTableView* m_pTable;
    CBrowserListModel* m_pModel;
    QTimer m_timer;
    bool m_bOpen = false;
    bool m_bTimerRunning = false;
    int m_nDialogDepth = 0;
    uint64_t m_nLastUpdate = 0;
    int m_nShownCount = 0;
    int m_nLastSelected = -1;
    std::string m_strResultName = "ALL STORIES";
    int m_nListPosition = -1;
    int m_nTableIndex = -1;
    std::string m_strWord;
    std::array<int, 4> m_savedColumns{};
    std::array<int, 2> m_savedSplitter{};
    std::map<int, QAction*> m_actions;
    QPointer<CPopViewerView> m_pViewer;
    bool m_bFollowViewer = false;
};
