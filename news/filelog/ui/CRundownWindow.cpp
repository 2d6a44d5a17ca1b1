/*
 * Shows the stories of one folder in rundown order, lets the user drag them into another order and
 * opens them one after another. The folder comes from the frame's saved settings or from the
 * folder chooser, and Refresh rebuilds the rows from the order file and the titles found there. A
 * finished drag emits a signal on which the view writes the order back. Menu, command buttons and
 * shortcuts meet in OnCommand. Frames share a window count, raised when a view is made and lowered
 * when a frame is destroyed, which picks the settings section.
 */
#include "news/filelog/ui/CRundownWindow.h"

#include "shell/frame/CMultiDocTemplate.h"
#include "shell/app/CQVApp.h"
#include "news/filelog/CRundownControl.h"
#include "news/filelog/ui/CFileLogView.h"
#include "news/filelog/ui/FileLogHooks.h"

#include <fmt/printf.h>

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <sys/stat.h>

// With two windows counted, the next frame takes section "Rundown2", as numbering starts at 0.
int CRundownFrame::s_nOpenRundowns = 0;
int CRundownFrame::s_nZoomState = 0;

namespace
{

// Paths here are joined with their own "/", so "/news/a//" becomes "/news/a". The last character
// stays, which keeps the root "/" from turning into an empty name.
std::string WithoutSeparator(std::string folder)
{
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

// Gives the time of the last change as month/day/year in local time. A file that can't be examined
// counts as time 0, so it shows a date around the start of 1970 and not an empty cell.
std::string DateText(const std::string& path)
{
    struct stat status{};
    const std::time_t when = ::stat(path.c_str(), &status) == 0 ? status.st_mtime : 0;
    std::tm local{};
    ::localtime_r(&when, &local);
    return fmt::sprintf("%02d/%02d/%02d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
                        local.tm_hour, local.tm_min);
}

} // namespace

// ---- frame ----

CRundownFrame::CRundownFrame() = default;

CRundownFrame::~CRundownFrame()
{
    // The count goes down before the section is named. Closing any one of three windows therefore
    // moves that frame to "Rundown2", the section the next new window takes, whatever number it
    // was opened with.
    --s_nOpenRundowns;
    SetIniSection(fmt::sprintf("Rundown%d", s_nOpenRundowns));
}

void CRundownFrame::PreCreateWindow()
{
    SetIniFileName(theApp.m_iniCache.m_strDefaultFile);
    SetIniSection(fmt::sprintf("Rundown%d", s_nOpenRundowns));
    SetPlacementSection(kCommonSection);
    SetKind(1);
}

std::string CRundownFrame::GetCurrentDir() const
{
    // "None" doubles as the default for a missing entry, so an entry that says "None" and one that
    // isn't there are treated alike.
    std::string folder = GetIniString("CurrentDir", "None", 260);
    if (folder == "None")
        folder = theApp.m_iniCache.GetString(kCommonSection, "CurrentDir", "None", false);
    return folder == "None" ? std::string() : folder;
}

void CRundownFrame::SetCurrentDir(const std::string& folder)
{
    // Written to both sections: the frame's own entry wins later, and a window whose section has
    // none starts in the folder chosen last in any window.
    theApp.m_iniCache.PutString(GetIniSection(), "CurrentDir", folder);
    theApp.m_iniCache.PutString(kCommonSection, "CurrentDir", folder);
}

CRundownView* CRundownFrame::GetView() const
{
    return findChild<CRundownView*>();
}

// ---- list ----

CRundownListCtrl::CRundownListCtrl(QWidget* pParent) : QTreeWidget(pParent)
{
    setRootIsDecorated(false);
    setHeaderLabels({"Filename", "System Date"});
    setColumnWidth(0, 100);
    setColumnWidth(1, 100);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
}

// Dragging row 1 of A B C D E onto row 3 takes B out, which leaves A C D E, and puts it in at 2: A
// C B D E. With drop row 5 it goes in at 4, the end. A drop row beyond the end is capped.
void CRundownListCtrl::DropMove(int nDragged, int nDrop)
{
    if (nDragged < 0 || nDragged >= topLevelItemCount() || nDrop < 0)
        return;
    // Taking the item out hands its ownership to this method until the insert gives it back to the
    // list, so there must be no return in between.
    QTreeWidgetItem* pItem = takeTopLevelItem(nDragged);
    // The copy goes in before the drop row; rows after the dragged one moved up by one.
    insertTopLevelItem(std::min(nDrop > nDragged ? nDrop - 1 : nDrop, topLevelItemCount()), pItem);
    setCurrentItem(pItem);
    // Sent after the row is in place, since the view reads the order from the list when it gets
    // the signal.
    emit RowMoved();
}

void CRundownListCtrl::dropEvent(QDropEvent* pEvent)
{
    const int dragged = currentItem() ? indexOfTopLevelItem(currentItem()) : -1;
    // The lookup is 10 pixels below the pointer. In a row 18 pixels high, a drop at 4 finds that
    // row and the story goes before it, while a drop at 12 finds the next row and the story goes
    // after it. Below the last row nothing is found, which means the end.
    QTreeWidgetItem* pTarget = itemAt(pEvent->position().toPoint() + QPoint(0, 10));
    const int drop = pTarget ? indexOfTopLevelItem(pTarget) : topLevelItemCount();
    // The row is moved by DropMove, so Qt must not see a move action: for an internal move it
    // would then remove the dragged row itself.
    pEvent->setDropAction(Qt::IgnoreAction);
    pEvent->accept();
    DropMove(dragged, drop);
}

// ---- view ----

CRundownView::CRundownView()
{
    auto* pLayout = new QVBoxLayout(this);
    // The window's own menu, for its Close: the layouts that keep it open refuse its close box.
    auto* pMenuBar = new QMenuBar(this);
    // Keeps the menu inside this window on platforms that would put it in the system's menu bar.
    pMenuBar->setNativeMenuBar(false);
    QAction* pClose = pMenuBar->addMenu("R&undown")->addAction("&Close");
    connect(pClose, &QAction::triggered, this, [this] { OnCommand(ID_FILE_CLOSE); });
    pLayout->setMenuBar(pMenuBar);
    pLayout->addWidget(new QLabel("File List", this));
    pLayout->addWidget(m_pList = new CRundownListCtrl(this));
    auto* pButtons = new QHBoxLayout;
    const std::pair<const char*, int> buttons[] = {
        {"Se&lect", ID_SELECT}, {"&Refresh", ID_REFRESH}, {"&Next", ID_NEXT}, {"&Previous", ID_PREVIOUS}};
    for (const auto& [text, nId] : buttons)
    {
        auto* pButton = new QPushButton(text, this);
        pButton->setDefault(nId == ID_NEXT);
        // The id is copied into the handler, which runs long after the loop variable is gone.
        connect(pButton, &QPushButton::clicked, this, [this, id = nId] { OnCommand(id); });
        pButtons->addWidget(pButton);
    }
    pButtons->addWidget(new QPushButton("&Help", this));
    pLayout->addLayout(pButtons);
    const std::pair<const char*, int> keys[] = {
        {"Ctrl+L", ID_SELECT}, {"Ctrl+N", ID_NEXT}, {"Ctrl+P", ID_PREVIOUS}, {"Ctrl+R", ID_REFRESH}};
    for (const auto& [key, nId] : keys)
    {
        auto* pAction = new QAction(this);
        pAction->setShortcut(QKeySequence(key));
        // The keys work only while the focus is in this view, so several open rundown windows
        // don't compete for the same shortcut.
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        pAction->setData(nId);
        connect(pAction, &QAction::triggered, this, [this, id = nId] { OnCommand(id); });
        addAction(pAction);
    }
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
    connect(m_pList, &CRundownListCtrl::RowMoved, this, [this] {
        if (!m_bSuppress)
            WriteOrder();
    });
    // The default way to open a story; being a public member, it can be replaced. Without a
    // template, document or frame it ends quietly. The notepad gets this rundown's frame as its
    // owner when both exist.
    m_openStory = [this](const std::string& path) {
        CMultiDocTemplate* pTemplate = theApp.m_pRundownNotepadTemplate;
        CDocument* pDoc = pTemplate ? pTemplate->OpenDocumentFile(path) : nullptr;
        if (CPersisIniMDIChildWnd* pNote = pDoc ? pTemplate->GetFrame(pDoc) : nullptr; pNote && Frame())
            pNote->SetOwnerFrame(Frame());
    };
    // The matching decrement is in the frame's destructor, so the count is right only with one
    // view to each frame.
    CRundownFrame::CountOpened();
}

// Returns null while the view isn't inside a rundown frame, so callers test the result.
CRundownFrame* CRundownView::Frame() const
{
    for (QWidget* pParent = parentWidget(); pParent; pParent = pParent->parentWidget())
        if (auto* pFrame = dynamic_cast<CRundownFrame*>(pParent))
            return pFrame;
    return nullptr;
}

// The saved folder is read here because the constructor is given no parent, and so has no frame to
// ask.
void CRundownView::OnInitialUpdate()
{
    if (CRundownFrame* pFrame = Frame())
        m_strFolder = WithoutSeparator(pFrame->GetCurrentDir());
    Refresh();
}

bool CRundownView::OnCommand(int nId)
{
    switch (nId)
    {
    case ID_SELECT: OnSelect(); return true;
    case ID_REFRESH: Refresh(); return true;
    case ID_NEXT: OnNext(); return true;
    case ID_PREVIOUS: OnPrevious(); return true;
    case ID_HELP: theApp.ShowHelpTopic("RunDown"); return true;
    case ID_FILE_CLOSE: return CKeepOpenMDIChildWnd::CloseFrameOf(this);
    default: return false;
    }
}

// Shows the folder without saving it; OnSelect does the saving.
void CRundownView::SetFolder(const std::string& folder)
{
    m_strFolder = WithoutSeparator(folder);
    Refresh();
}

void CRundownView::Refresh()
{
    if (CRundownFrame* pFrame = Frame())
    {
        const std::string title = m_strFolder.empty() ? std::string() : CFileLogView::FolderTitle(m_strFolder + "/");
        // No folder yet: the window's own name, without a dangling separator.
        pFrame->setWindowTitle(m_strFolder.empty()
                                   ? QString("Rundown")
                                   : QString::fromStdString("Rundown - " + (title.empty() ? m_strFolder : title)));
    }
    std::vector<std::string> order;
    const bool bRead = !m_strFolder.empty() && CRundownControl::ReadOrder(m_strFolder, order);
    // Holds back the writing of the order until the list is filled, so a half-filled list can't
    // overwrite the order file.
    m_bSuppress = true;
    m_pList->clear();
    const std::vector<std::string> titles =
        m_strFolder.empty() ? std::vector<std::string>() : CRundownControl::ListTitles(m_strFolder);
    for (const CRundownControl::ROW& row : CRundownControl::FillRows(order, titles, bRead))
    {
        auto* pItem = new QTreeWidgetItem(
            {QString::fromStdString(row.title), QString::fromStdString(DateText(m_strFolder + "/" + row.title + ".txt"))});
        pItem->setData(0, Qt::UserRole, row.nData);
        // Without this flag a row can't be offered as a parent for the dragged one, so the list
        // stays flat.
        pItem->setFlags(pItem->flags() & ~Qt::ItemIsDropEnabled);
        m_pList->addTopLevelItem(pItem);
    }
    m_bSuppress = false;
    // Starting on the first row makes the first Next open the first story.
    if (m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    m_pList->setFocus();
}

void CRundownView::OnSelect()
{
    std::string chosen;
    if (FILELOG_HOOKS::Get().ChooseFolder(m_strFolder, chosen))
    {
        SetFolder(chosen);
        // Saved after SetFolder, so the settings get the path without trailing separators. A
        // cancelled chooser changes nothing.
        if (CRundownFrame* pFrame = Frame())
            pFrame->SetCurrentDir(m_strFolder);
    }
    m_pList->setFocus();
}

std::vector<std::string> CRundownView::Titles() const
{
    std::vector<std::string> titles;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        titles.push_back(m_pList->topLevelItem(i)->text(0).toStdString());
    return titles;
}

void CRundownView::WriteOrder()
{
    // Without a folder there is no order file to write to.
    if (!m_strFolder.empty())
        CRundownControl::WriteOrder(m_strFolder, Titles());
}

int CRundownView::SelectedOrFocused() const
{
    QTreeWidgetItem* pItem = m_pList->currentItem();
    return pItem ? m_pList->indexOfTopLevelItem(pItem) : -1;
}

void CRundownView::OpenRow(int nRow)
{
    if (nRow < 0 || nRow >= m_pList->topLevelItemCount() || !m_openStory)
        return;
    m_openStory(m_strFolder + "/" + m_pList->topLevelItem(nRow)->text(0).toStdString() + ".txt");
}

// Opens the current row first and then steps down, so the selection shows the story that comes
// next. On the last row the selection stays, and another Next opens that story again.
void CRundownView::OnNext()
{
    const int row = SelectedOrFocused();
    if (row < 0)
        return;
    OpenRow(row);
    if (row + 1 < m_pList->topLevelItemCount())
        m_pList->setCurrentItem(m_pList->topLevelItem(row + 1));
}

// Steps up first and then opens. After Next has opened row 2 and moved to row 3, Previous goes
// back to row 2 and opens that one.
void CRundownView::OnPrevious()
{
    const int row = SelectedOrFocused();
    if (row <= 0)
        return;
    m_pList->setCurrentItem(m_pList->topLevelItem(row - 1));
    OpenRow(row - 1);
}

// The click has already made its row the current one, so the current row is the one to open.
void CRundownView::OnDoubleClick()
{
    OpenRow(SelectedOrFocused());
}
