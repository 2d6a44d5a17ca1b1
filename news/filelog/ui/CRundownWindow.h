#pragma once

#include "shell/frame/CDocument.h"
#include "shell/frame/CKeepOpenMDIChildWnd.h"
#include "shell/frame/CView.h"

#include <QTreeWidget>

#include <functional>

#include <string>
#include <vector>

class CRundownView;

// The rundown window's document: it holds nothing; the folder and its order file are the view's.
class CRundownDoc : public CDocument
{
};

// The rundown window's frame: settings section "Rundown<n>" (n = the rundown windows open when
// it was made), "CommonRundown" as the fall-back and for placements saved on moves; one zoom
// state for every rundown frame.
class CRundownFrame : public CKeepOpenMDIChildWnd
{
    Q_OBJECT
public:
    static constexpr const char* kCommonSection = "CommonRundown";
    CRundownFrame();
    ~CRundownFrame() override;
    void PreCreateWindow() override;
    int GetZoomMode() override { return s_nZoomState; }
    void SetZoomMode(int nZoomMode) override { s_nZoomState = nZoomMode; }
    static int OpenRundowns() { return s_nOpenRundowns; }
    static void CountOpened() { ++s_nOpenRundowns; }
    // "CurrentDir" of the frame's section, else of "CommonRundown"; empty when both say "None".
    std::string GetCurrentDir() const;
    void SetCurrentDir(const std::string& folder);
    CRundownView* GetView() const;

protected:
    bool KeepsOpen() const override { return LayoutKeepsWindowsOpen(); }
    // Once made, the frame's moves and sizes go to "CommonRundown", where the next new rundown
    // window finds them.

private:
    static int s_nOpenRundowns;
    static int s_nZoomState;
};

// The list of the rundown: rows are moved by dragging them; each move that ends writes the order.
class CRundownListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CRundownListCtrl(QWidget* pParent);
    // Moves the dragged row to the drop row (the row count puts it last).
    void DropMove(int nDragged, int nDrop);

signals:
    void RowMoved();

protected:
    void dropEvent(QDropEvent* pEvent) override;
};

// The rundown window's view: the stories of one folder in the order of "<folder>.ctl", opened one
// after another in rundown notepads.
class CRundownView : public CView
{
    Q_OBJECT
public:
    enum Command
    {
        ID_SELECT = 1300,
        ID_REFRESH = 1301,
        ID_NEXT = 2930,
        ID_PREVIOUS = 1303,
        ID_HELP = 3063,
        ID_FILE_CLOSE = CPersisIniMDIChildWnd::ID_FILE_CLOSE,
    };
    CRundownView();
    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    void Refresh();
    void OnSelect();
    void OnNext();
    void OnPrevious();
    void OnDoubleClick();
    // Writes the rows' titles to the order file.
    void WriteOrder();
    std::vector<std::string> Titles() const;
    const std::string& GetFolder() const { return m_strFolder; }
    void SetFolder(const std::string& folder);
    CRundownListCtrl* GetList() const { return m_pList; }
    // Opens a story in a rundown notepad, as Next, Previous and a double click do.
    std::function<void(const std::string& path)> m_openStory;

private:
    int SelectedOrFocused() const;
    void OpenRow(int nRow);
    CRundownFrame* Frame() const;

    CRundownListCtrl* m_pList;
    std::string m_strFolder;
    bool m_bSuppress = false;
};
