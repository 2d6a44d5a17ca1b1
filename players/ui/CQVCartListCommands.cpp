// The form's side of the list commands: its buttons, menus and keys, the double-click, the row
// drag onto the list or a deck, and the right-mouse menu.

#include "players/ui/CQVCartView.h"

#include "players/ui/CQVCartDoc.h"
#include "ui/controls/CWaveListCtrl.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>

using namespace AudioPlayerIds;

namespace
{
// The object name of a command's action. CreateMenus and AddPresetButtons spell out the same
// format, so a change here has to be made there too.
QString CommandName(int nId)
{
    return QString("command%1").arg(nId);
}

// Rows of the list are dragged with the left button: let go on the list they move, let go on a
// deck they load into it.
class RowDragFilter : public QObject
{
public:
    // The view is the parent, so Qt deletes the filter together with it.
    RowDragFilter(CQVCartView* pView, CWaveListCtrl* pList) : QObject(pView), m_pView(pView), m_pList(pList) {}

    // Follows one left-button gesture: a press notes the row, a move past the threshold starts the
    // drag, and a release hands the row to DropDraggedRow. Only moves during a drag are swallowed,
    // so that the list does not treat them as its own; everything else still reaches it.
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        auto* pMouse = dynamic_cast<QMouseEvent*>(pEvent);
        if (!pMouse || pObject != m_pList->viewport())
            return false;
        if (pEvent->type() == QEvent::MouseButtonPress && pMouse->button() == Qt::LeftButton)
        {
            QTreeWidgetItem* pItem = m_pList->itemAt(pMouse->position().toPoint());
            // A press outside the rows stores -1, which keeps the following moves from starting a
            // drag.
            m_nDragItem = pItem ? m_pList->indexOfTopLevelItem(pItem) : -1;
            m_ptStart = pMouse->position().toPoint();
            m_bDragging = false;
        }
        else if (pEvent->type() == QEvent::MouseMove && (pMouse->buttons() & Qt::LeftButton) && m_nDragItem >= 0)
        {
            // Small movements stay a plain click. With a start distance of 10, a move of 6 across
            // and 4 down begins the drag, one of 5 and 4 does not.
            if (!m_bDragging && (pMouse->position().toPoint() - m_ptStart).manhattanLength() >=
                                    QApplication::startDragDistance())
            {
                m_bDragging = true;
                // The grab keeps the mouse events coming to the viewport while the pointer is over
                // a deck, and shows the drag cursor.
                m_pList->viewport()->grabMouse(Qt::DragMoveCursor);
            }
            return m_bDragging;
        }
        else if (pEvent->type() == QEvent::MouseButtonRelease && pMouse->button() == Qt::LeftButton && m_bDragging)
        {
            // The drag is ended and the grab released before the drop is carried out, so whatever
            // the drop runs finds the mouse free and the filter ready for a new press. The row is
            // copied first because the member is reset.
            m_bDragging = false;
            m_pList->viewport()->releaseMouse();
            const int nItem = m_nDragItem;
            m_nDragItem = -1;
            m_pView->DropDraggedRow(nItem, pMouse->globalPosition().toPoint());
            return false; // the list still ends its own press
        }
        return false;
    }

private:
    CQVCartView* m_pView;
    CWaveListCtrl* m_pList;
    int m_nDragItem = -1;
    QPoint m_ptStart;
    bool m_bDragging = false;
};
} // namespace

// Null when the view has no document or one of another type; callers must check.
CQVCartDoc* CQVCartView::GetCartDoc() const
{
    return dynamic_cast<CQVCartDoc*>(GetDocument());
}

// Needs the finished form: it looks up the buttons by id and uses the wave list, so BuildForm has
// to run before it.
void CQVCartView::ConnectListCommands()
{
    const auto button = [this](int nId) { return qobject_cast<QPushButton*>(Control(nId)); };
    for (int nId : {kAddAudio, kRemoveAudio, kSearchPlaylist, kPaste, kLoadBroadcastFile, kHotLoad[0], kHotLoad[1],
                    kHotLoad[2]})
        connect(button(nId), &QPushButton::clicked, this, [this, nId] { OnCommand(nId); });
    // The row is not passed on; the selection handler set up in AddListArea tells the model which
    // one is selected.
    connect(m_pWaveList, &QTreeWidget::itemDoubleClicked, this, [this] {
        m_model.OnListDoubleClick();
        Refresh();
    });
    // A scrolling widget gets its mouse events on the viewport, so a filter on the list itself
    // would miss them.
    m_pWaveList->viewport()->installEventFilter(new RowDragFilter(this, m_pWaveList));
    // The request gives its point in the view's coordinates, while the menu opens at a screen
    // position, hence mapToGlobal.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pt) { ShowRightMouseMenu(mapToGlobal(pt)); });
    m_pRightMouseMenu = new QMenu("Player Right Mouse", this);
    for (int k = 0; k < 3; ++k)
    {
        QAction* pAction = m_pRightMouseMenu->addAction(QString("Paste &%1").arg(k + 1));
        connect(pAction, &QAction::triggered, this, [this, nId = kPasteToDeck[k]] { OnCommand(nId); });
    }
}

// Extends the bar that CreateMenus made, so it has to run after it.
void CQVCartView::AddListMenus(QMenuBar* pMenuBar)
{
    // An empty key sequence leaves the command without a shortcut.
    const auto add = [this](QMenu* pMenu, const QString& text, int nId, QKeySequence key = {}) {
        QAction* pAction = pMenu->addAction(text);
        pAction->setObjectName(CommandName(nId));
        pAction->setShortcut(key);
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        addAction(pAction);
        return pAction;
    };
    QMenu* pPlayer = nullptr;
    // The menu is recognised by its exact text, ampersand included. If the caption in CreateMenus
    // changed alone, a second player menu would be added here.
    for (QAction* pPopup : pMenuBar->actions())
        if (pPopup->menu() && pPopup->text() == "&AudioPlayer")
            pPlayer = pPopup->menu();
    if (!pPlayer)
        pPlayer = pMenuBar->addMenu("&AudioPlayer");
    pPlayer->addSeparator();
    // One arg call fills both %1 marks. Qt's function key codes are consecutive, so k = 1 gives
    // "Deck 2" with Ctrl+F2.
    for (int k = 0; k < 3; ++k)
        add(pPlayer, QString("Hot Load into Deck %1 (Ctrl-F%1)").arg(k + 1), kHotLoad[k],
            QKeySequence(Qt::CTRL | (Qt::Key_F1 + k)));
    add(pPlayer, "&Clear List \t Alt+C", kClearList, QKeySequence(Qt::ALT | Qt::Key_C));
    add(pPlayer, "Load Playlist/Script from FileLog\t Alt+B", kLoadScript, QKeySequence(Qt::ALT | Qt::Key_B));
    add(pPlayer, "Load &Next Broadcast File...\t Alt+N", kLoadBroadcastFile, QKeySequence(Qt::ALT | Qt::Key_N));
    add(pPlayer, "&Save Playlist to FileLog \t Alt+S", kSaveScript, QKeySequence(Qt::ALT | Qt::Key_S));
    add(pPlayer, "Display ACM Drivers", kDisplayAcmDrivers);
    add(pPlayer, "Player Opens On Right", kPlayerOpensOnRight)->setCheckable(true);
    QMenu* pEdit = pMenuBar->addMenu("&Edit");
    for (int k = 0; k < 3; ++k)
        add(pEdit, QString("Paste &%1").arg(k + 1), kPasteToDeck[k]);
    QMenu* pHelp = pMenuBar->addMenu("&Help");
    add(pHelp, "&Player Help", kPlayerHelp);
    add(pHelp, "Help", kHelp)->setVisible(false);
}

// Brings the command states in line with the model and the document. Actions not yet created are
// skipped.
void CQVCartView::UpdateListMenus()
{
    if (auto* pAction = findChild<QAction*>(CommandName(kPlayerOpensOnRight)))
    {
        pAction->setEnabled(m_model.PlayerOpensOnRightEnabled());
        pAction->setChecked(m_model.PlayerOpensOnRightChecked());
    }
    const CQVCartDoc* pDoc = GetCartDoc();
    // False without a document or when the file's header names no next broadcast file. Disabling
    // the action also turns off its Alt+N key.
    const bool bNext = pDoc && pDoc->OnUpdateLoadNextBroadcastFile();
    if (auto* pAction = findChild<QAction*>(CommandName(kLoadBroadcastFile)))
        pAction->setEnabled(bNext);
    if (QWidget* pButton = Control(kLoadBroadcastFile); pButton && pButton->isEnabled() != bNext)
        pButton->setEnabled(bNext);
}

// Carries out a list command and returns true if it was handled. Commands without a case here,
// such as kClearList or kSaveScript, go on to the document.
bool CQVCartView::OnListCommand(int nId)
{
    // Deck commands are matched against each deck's ids: kPasteToDeck[1] is met at k = 2 and calls
    // OnPasteToDeck(2). The continue keeps Refresh and the return for the matching deck.
    for (int k = 1; k <= CQVCartModel::kDecks; ++k)
    {
        if (nId == kHotLoad[k - 1])
            m_model.OnHotLoadDeck(k);
        else if (nId == kPasteToDeck[k - 1])
            m_model.OnPasteToDeck(k);
        else
            continue;
        Refresh();
        return true;
    }
    switch (nId)
    {
    case kAddAudio:
        m_model.OnAddAudio();
        break;
    case kPaste:
        m_model.OnPaste();
        break;
    case kRemoveAudio:
        m_model.OnRemoveAudio();
        break;
    case kSearchPlaylist:
        m_model.OnSearchPlaylist();
        break;
    case kPlayerOpensOnRight:
        m_model.OnPlayerOpensOnRight();
        break;
    case kHelp:
    case kPlayerHelp:
        // Calling an empty std::function would throw, so it is tested first; the command counts as
        // handled either way.
        if (m_model.Services().ShowHelpTopic)
            m_model.Services().ShowHelpTopic(nId == kHelp ? "PlayerView" : "AudioPlayer");
        return true;
    default:
    {
        // The view comes first; the document's own commands follow.
        CQVCartDoc* pDoc = GetCartDoc();
        // The document's answer is returned as it is, and this path leaves out the Refresh below.
        return pDoc && pDoc->OnCommand(nId);
    }
    }
    Refresh();
    // Scrolling waits for Refresh, so that it uses the row that is current in the refreshed list.
    if (nId == kSearchPlaylist)
        if (QTreeWidgetItem* pItem = m_pWaveList->currentItem())
            m_pWaveList->scrollToItem(pItem);
    return true;
}

// Takes a screen position, tries the list first and then the decks; a drop anywhere else does
// nothing. The row number is used only for a move within the list, as OnDropOnDeck is given just
// the deck.
void CQVCartView::DropDraggedRow(int nDragItem, const QPoint& ptGlobal)
{
    QWidget* pViewport = m_pWaveList->viewport();
    const QPoint ptList = pViewport->mapFromGlobal(ptGlobal);
    // The viewport leaves out the column headings and scroll bars, so a drop on those does not
    // move the row.
    if (pViewport->rect().contains(ptList))
    {
        MoveDraggedItem(nDragItem, ptList);
        return;
    }
    // A deck's area: from its number picture's left edge and its timer box's top to the timer
    // box's right edge and its progress bar's bottom, taken now.
    for (int k = 0; k < CQVCartModel::kDecks; ++k)
    {
        // The control is used without a null check, so the id must be one that AddDeck has
        // registered.
        const auto screenRect = [this](int nId) {
            QWidget* pControl = Control(nId);
            return QRect(pControl->mapToGlobal(QPoint(0, 0)), pControl->size());
        };
        const QRect number = screenRect(kNumberImage[k]);
        const QRect timer = screenRect(kTimerBox[k]);
        const QRect progress = screenRect(kProgress[k]);
        // For deck 1, in form coordinates, this spans x 12 to 261 and y 122 to 185. The text
        // display above and the Play row below are outside it.
        const QRect area(QPoint(number.left(), timer.top()), QPoint(timer.right(), progress.bottom()));
        if (area.contains(ptGlobal))
        {
            m_model.OnDropOnDeck(k + 1);
            Refresh();
            return;
        }
    }
}

// The popup call returns at once, without waiting for a choice. The returned menu is the view's
// own, reused each time, so the caller must not delete it.
QMenu* CQVCartView::ShowRightMouseMenu(const QPoint& ptGlobal)
{
    m_pRightMouseMenu->popup(ptGlobal);
    return m_pRightMouseMenu;
}
