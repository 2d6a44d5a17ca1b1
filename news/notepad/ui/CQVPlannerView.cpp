/*
 * Shows the planner's notes and moves them between the edit box and their files. Changing the day
 * or kind, and pressing Edit, first runs SaveDay and then LoadDay; when the save fails the change
 * is dropped and the old note stays. LoadDay takes the day from the calendar and the kind from the
 * radio buttons, while m_chosenDay and m_nKind remember the previous choice so that it can be put
 * back. OnInitialUpdate has to run before a note is loaded, because it sets the base folder.
 */
#include "news/notepad/ui/CQVPlannerView.h"

#include "shell/app/CQVApp.h"
#include "news/notepad/ui/CQVPlannerFrame.h"

#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <sys/stat.h>

namespace
{
const char* const kKindCaptions[] = {"Ctrl+1  Futures", "Ctrl+2  Personal", "Ctrl+3", "Ctrl+4", "Ctrl+5", "Ctrl+6"};

// BuildMenu reads the first character of keys, so it may be empty, which means no shortcut, but
// not null.
struct MENU_ITEM
{
    int nId;
    const char* text;
    const char* keys;
};
} // namespace

CQVPlannerView::CQVPlannerView()
{
    auto* pLayout = new QHBoxLayout(this);
    auto* pLeft = new QVBoxLayout;
    m_pCalendar = new QCalendarWidget(this);
    m_pCalendar->setObjectName("calendar");
    m_pCalendar->setGridVisible(true);
    pLeft->addWidget(m_pCalendar);
    for (int n = 0; n < 6; ++n)
    {
        m_kinds[n] = new QRadioButton(kKindCaptions[n], this);
        // The control numbers of the kinds are consecutive, so the third button gets 1307 + 2 =
        // 1309, and OnKind turns that back into kind 3.
        const int nId = IDC_FUTURES + n;
        // clicked comes only from the person, not from setChecked, so checking a button in code
        // does not run OnKind a second time.
        connect(m_kinds[n], &QRadioButton::clicked, this, [this, nId] { OnKind(nId); });
        pLeft->addWidget(m_kinds[n]);
    }
    auto* pButtons = new QHBoxLayout;
    m_pEdit = new QPushButton("&Edit", this);
    m_pSave = new QPushButton("&Save", this);
    auto* pHelp = new QPushButton("&Help", this);
    pButtons->addWidget(m_pEdit);
    pButtons->addWidget(m_pSave);
    pButtons->addWidget(pHelp);
    pLeft->addLayout(pButtons);
    pLeft->addStretch(1);
    pLayout->addLayout(pLeft);
    auto* pRight = new QVBoxLayout;
    m_pInUse = new QLabel(this);
    m_pInUse->setObjectName("inUse");
    m_pNote = new QPlainTextEdit(this);
    m_pNote->setObjectName("note");
    pRight->addWidget(m_pInUse);
    pRight->addWidget(m_pNote, 1);
    pLayout->addLayout(pRight, 1);
    connect(m_pEdit, &QPushButton::clicked, this, &CQVPlannerView::OnEdit);
    connect(m_pSave, &QPushButton::clicked, this, &CQVPlannerView::OnSave);
    connect(pHelp, &QPushButton::clicked, this, [this] { OnCommand(IDC_HELP); });
    // This signal also comes when code changes the date, which is why OnDayChanged blocks it while
    // putting a day back.
    connect(m_pCalendar, &QCalendarWidget::selectionChanged, this, &CQVPlannerView::OnDayChanged);
    for (int n = 0; n < 6; ++n)
    {
        auto* pAction = new QAction(this);
        pAction->setShortcut(QKeySequence(QString("Ctrl+%1").arg(n + 1)));
        // The keys work only while the focus is inside this view, so two planner windows do not
        // compete for them.
        pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const int nId = ID_KIND_1 + n;
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        addAction(pAction);
    }
    BuildMenu();
}

// The planner's own menu: the close box does nothing in the split-screen layouts, so Close
// has to be where the person finds it.
void CQVPlannerView::BuildMenu()
{
    m_pMenuBar = new QMenuBar(this);
    layout()->setMenuBar(m_pMenuBar);
    auto addMenu = [this](const char* title, std::initializer_list<MENU_ITEM> items) {
        QMenu* pMenu = m_pMenuBar->addMenu(title);
        for (const MENU_ITEM& item : items)
        {
            QAction* pAction = pMenu->addAction(item.text);
            pAction->setData(item.nId);
            if (*item.keys)
            {
                pAction->setShortcut(QKeySequence(item.keys));
                pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                // The action is added to the view as well as the menu, since its shortcut is
                // limited to the widgets that own it and their children.
                addAction(pAction);
            }
            const int nId = item.nId;
            connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        }
        // The states are worked out afresh each time the menu opens.
        connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] {
            for (QAction* pAction : pMenu->actions())
                pAction->setEnabled(IsCommandEnabled(pAction->data().toInt()));
        });
    };
    addMenu("&File", {{ID_FILE_CLOSE, "&Close", ""}});
    addMenu("&Edit", {{ID_EDIT_UNDO, "&Undo", "Ctrl+Z"},
                      {ID_EDIT_CUT, "Cu&t", "Ctrl+X"},
                      {ID_EDIT_COPY, "&Copy", "Ctrl+C"},
                      {ID_EDIT_PASTE, "&Paste", "Ctrl+V"}});
    addMenu("&Help", {{ID_PLANNER_HELP, "Planner &Help", ""}});
    // The keys of the edit commands follow the same rules while the menu is closed.
    auto update = [this] {
        for (QAction* pTop : m_pMenuBar->actions())
            for (QAction* pAction : pTop->menu()->actions())
                pAction->setEnabled(IsCommandEnabled(pAction->data().toInt()));
    };
    connect(m_pNote, &QPlainTextEdit::selectionChanged, this, update);
    connect(m_pNote, &QPlainTextEdit::undoAvailable, this, update);
    // The clipboard outlives the view; passing this as the context ends the connection when the
    // view is destroyed.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, update);
    update();
}

// Serves both the menu states and OnCommand, so a command meets the same test whichever way it
// arrives. Commands not listed are enabled.
bool CQVPlannerView::IsCommandEnabled(int nId) const
{
    switch (nId)
    {
    case ID_EDIT_COPY:
    case ID_EDIT_CUT: return m_pNote->textCursor().hasSelection();
    case ID_EDIT_PASTE:
    {
        const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
        return pData && pData->hasText();
    }
    case ID_EDIT_UNDO: return m_pNote->document()->isUndoAvailable();
    default: return true;
    }
}

CQVPlannerView::~CQVPlannerView()
{
    // Before OnInitialUpdate there is no note to save.
    if (m_bInitialised)
        SaveDay();
}

// In secure mode the messaging login names the user, unless it is empty; otherwise the program's
// own user name is taken. NotePath makes the name part of the note's path.
std::string CQVPlannerView::UserName() const
{
    if (theApp.m_bSecureMode && !theApp.m_instantMessage.GetUserName().empty())
        return theApp.m_instantMessage.GetUserName();
    return theApp.m_strUserName;
}

// Kinds count from 1, as in NotePath; 1 is also the answer when no button is checked.
int CQVPlannerView::CheckedKind() const
{
    for (int n = 0; n < 6; ++n)
        if (m_kinds[n]->isChecked())
            return n + 1;
    return 1;
}

std::string CQVPlannerView::NotePath(const QDate& day, int nKind) const
{
    return m_strBaseFolder + CPlannerDay::RelativePath(nKind, day.year(), day.month(), day.day(), UserName());
}

void CQVPlannerView::OnInitialUpdate()
{
    // The folder is made first and the slash added after, because NotePath appends the relative
    // path directly. The result of mkdir is not looked at, so a folder that already exists does
    // not stop the planner.
    m_strBaseFolder = std::string(theApp.m_stationConfig.szHomeFolder) + "USERS/PUBLIC/PLANNER";
    ::mkdir(m_strBaseFolder.c_str(), 0777);
    m_strBaseFolder += "/";
    m_kinds[0]->setChecked(true);
    // Kinds 3 to 6 take their labels from the INI file: a Button3 value of Desk makes the third
    // caption "Ctrl+3  Desk".
    for (int n = 3; n <= 6; ++n)
    {
        const std::string label =
            theApp.m_iniCache.GetSystemString("Planner", "Button" + std::to_string(n), "", false);
        m_kinds[n - 1]->setText(QString("%1  %2").arg(kKindCaptions[n - 1], QString::fromStdString(label)));
    }
    m_bInitialised = true;
    LoadDay(false);
    m_chosenDay = m_pCalendar->selectedDate();
    m_pNote->setFocus();
    m_pSave->setEnabled(false);
}

void CQVPlannerView::LoadDay(bool bEdit)
{
    const QDate day = m_pCalendar->selectedDate();
    if (!day.isValid())
        return;
    m_bDayValid = true;
    const CPlannerDay::LOADED loaded = m_day.Load(NotePath(day, CheckedKind()), bEdit);
    // Whether the box can be written in follows what Load reports, not what bEdit asked for.
    m_bReadOnly = loaded.bReadOnly;
    const QSignalBlocker block(m_pNote);
    m_pNote->setPlainText(QString::fromStdString(loaded.text));
    // The loaded text counts as unchanged, so SaveDay reports a modification only after an edit.
    m_pNote->document()->setModified(false);
    m_pNote->moveCursor(QTextCursor::Start);
    m_pNote->setReadOnly(m_bReadOnly);
    m_pInUse->setText(loaded.bInUse ? kInUseText : "");
}

bool CQVPlannerView::SaveDay()
{
    // No note has been loaded yet, so there is nothing that could fail to save.
    if (!m_bDayValid)
        return true;
    if (!m_day.Save(m_pNote->toPlainText().toStdString(), m_pNote->document()->isModified()))
    {
        if (theApp.m_uiHooks.MessageBox)
            theApp.m_uiHooks.MessageBox(
                fmt::sprintf("Could not save %s. The note is still open for editing.", m_day.GetPath()));
        // Save is enabled again so that the person can retry.
        m_pSave->setEnabled(true);
        return false;
    }
    m_pNote->document()->setModified(false);
    return true;
}

void CQVPlannerView::OnDayChanged()
{
    const QDate day = m_pCalendar->selectedDate();
    if (!m_chosenDay.isValid() || m_chosenDay != day)
    {
        if (!SaveDay())
        {
            // The unsaved note stays with its own day.
            const QSignalBlocker block(m_pCalendar);
            // With its signals on, the calendar would call OnDayChanged again from here.
            // m_chosenDay still holds the old day because it is updated only at the end.
            m_pCalendar->setSelectedDate(m_chosenDay);
            return;
        }
        LoadDay(false);
    }
    m_chosenDay = day;
    m_pSave->setEnabled(false);
}

// Saves what is in the box and then reads the note again from its file, this time for editing.
void CQVPlannerView::OnEdit()
{
    if (!SaveDay())
        return;
    m_pSave->setEnabled(true);
    LoadDay(true);
    m_pNote->setFocus();
}

void CQVPlannerView::OnSave()
{
    if (!SaveDay())
        return;
    // The text stays in the box without a reload; only writing is closed off until Edit is pressed
    // again.
    m_bReadOnly = true;
    m_pNote->setReadOnly(true);
    m_pSave->setEnabled(false);
}

// The new button has to be checked before this call, because LoadDay finds the kind through
// CheckedKind. m_nKind still holds the old kind until the save has succeeded.
void CQVPlannerView::OnKind(int nButtonId)
{
    if (!SaveDay())
    {
        // The unsaved note stays with its own kind.
        m_kinds[m_nKind - 1]->setChecked(true);
        return;
    }
    // Button 1309 gives 1309 - 1307 + 1 = kind 3.
    m_nKind = nButtonId - IDC_FUTURES + 1;
    LoadDay(false);
    m_pNote->setFocus();
}

bool CQVPlannerView::OnCommand(int nId)
{
    if (nId >= ID_KIND_1 && nId < ID_KIND_1 + 6)
    {
        for (QRadioButton* pButton : m_kinds)
            pButton->setChecked(false);
        m_kinds[nId - ID_KIND_1]->setChecked(true);
        // setChecked does not emit clicked, so OnKind is called directly: command 2936 becomes
        // button 1309.
        OnKind(IDC_FUTURES + nId - ID_KIND_1);
        return true;
    }
    switch (nId)
    {
    case IDC_EDIT: OnEdit(); return true;
    case IDC_SAVE: OnSave(); return true;
    case IDC_HELP: theApp.ShowHelpTopic("PlannerView"); return true;
    case ID_PLANNER_HELP: theApp.ShowHelpTopic("Planner"); return true;
    case ID_EDIT_COPY:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
        // A disabled edit command still counts as handled, so the caller does not look further.
        if (!IsCommandEnabled(nId))
            return true;
        break;
    default: break;
    }
    switch (nId)
    {
    case ID_EDIT_COPY: m_pNote->copy(); return true;
    case ID_EDIT_CUT: m_pNote->cut(); return true;
    case ID_EDIT_PASTE: m_pNote->paste(); return true;
    case ID_EDIT_UNDO: m_pNote->undo(); return true;
    case ID_FILE_CLOSE:
        // The frame may be several parents up. CloseWindow is used instead of close() so that the
        // layout cannot refuse.
        for (QWidget* pParent = parentWidget(); pParent; pParent = pParent->parentWidget())
            if (auto* pFrame = qobject_cast<CQVPlannerFrame*>(pParent))
            {
                pFrame->CloseWindow();
                break;
            }
        return true;
    default: return false;
    }
}
