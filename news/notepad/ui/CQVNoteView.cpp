/*
 * Runs the view of a notepad window: a plain-text editor under a menu bar, with a toolbar and
 * status bar put in later. Menu items, shortcuts, toolbar buttons and the popup menu all end in
 * OnCommand, which asks IsCommandEnabled first, then tries the view's own cases, then the
 * document, then the frame. The editor widget hands its key, mouse and focus events to the view,
 * which keeps the caret width and the status panes up to date. OnInitialUpdate has to run before
 * the 50 ms timer that polls the selection and the sound cards works. Settings in theApp and the
 * list of open notepads are shared by all views.
 */
#include "news/notepad/ui/CQVNoteView.h"
#include "news/notepad/ui/AddressBookDialogs.h"

#include "shell/frame/CMainFrame.h"
#include "shell/app/CQVApp.h"
#include "audio/CAudioObject.h"
#include "news/notepad/NotepadScript.h"
#include "news/notepad/ui/CQVNoteDoc.h"
#include "news/notepad/ui/CQVNoteFrame.h"
#include "news/notepad/ui/NotepadDialogs.h"
#include "ui/AppMessage.h"
#include "ui/FaceNameFont.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/printf.h>
#include <fstream>

namespace
{

// Does not own the views: the constructor appends this and the destructor erases it, so the order
// is that of creation and a pointer is good only while its view lives.
std::vector<CQVNoteView*> s_openNotepads;

// The keyboard's Scroll Lock light, as the kernel shows it.
bool ReadScrollLockIndicator()
{
    // With the error code the iterator does not throw when the directory is missing; the loop then
    // has nothing to visit and the light counts as off.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/leds", error))
    {
        // An entry name carries the light's function, as in input3::scrolllock, so part of the
        // name is enough to match.
        if (entry.path().filename().string().find("scrolllock") == std::string::npos)
            continue;
        std::ifstream brightness(entry.path() / "brightness");
        int nValue = 0;
        // One lit Scroll Lock is enough when several keyboards are attached. A file that can't be
        // read as a number is passed over and the search goes on.
        if (brightness >> nValue && nValue > 0)
            return true;
    }
    return false;
}

// One row of the menu tables below. The rows of the menu bar and of the popup share this layout,
// so IsCommandEnabled can search all the tables in the same way.
struct MENU_ITEM
{
    // Goes to OnCommand as it is; in kPopupMenu the values 0, -1 and -2 steer the layout instead
    // and never become an action.
    int nId;
    const char* text;
    const char* keys; // several separated by "; "
    bool bLater; // a command of a later part of the notepad: shown, disabled
};

// An empty key text means that the item has no shortcut. "Ctrl+O; F10" gives one action two
// shortcuts.
const MENU_ITEM kFileMenu[] = {
    {57600, "&New ...", "Ctrl+N", false},       {2817, "&Open ...", "Ctrl+O; F10", false},
    {2929, "Spee&d Save", "Ctrl+S", false},     {57603, "&Save ...", "F4", false},
    {57604, "Save &as", "", false},             {2924, "A&rchive...", "F6", false},
    {57602, "&Close", "", false},               {2876, "Script Info... ", "Ctrl+I", false},
    {2891, "Set Default File &Location", "", false}, {2979, "Set &Record Location", "", false},
    {2931, "Format", "Ctrl+F10", false},        {2965, "KV5", "Shift+F5", false},
    {2961, "DAD", "Ctrl+D", false},             {2982, "Send", "Alt+S", false},
    {3049, "Web... ", "Alt+B", false},          {2964, "&Email", "Ctrl+M", false},
    {57607, "&Print ...", "Ctrl+P; F5", false}, {2816, "&Page Setup", "", false},
};
const MENU_ITEM kEditMenu[] = {
    {2814, "Rip + Read ...", "Alt+P", false},     {2841, "Add Wave File", "Ctrl+W", false},
    {2887, "Script Time... ", "Ctrl+T", false},    {2943, "Next", "F12", false},
    {2944, "Previous", "F11", false},             {2962, "Spell Check Word...", "Ctrl+K", false},
    {3162, "Sp&ell Check Entire Document...", "Alt+K", false},
    {2966, "Play Card 1", "F1", false},           {2968, "Play Card 2", "F2", false},
    {2969, "Play Card 3", "F3", false},           {2970, "Stop Card 1", "Shift+F1", false},
    {2971, "Stop Card 2", "Shift+F2", false},     {2972, "Stop Card 3", "Shift+F3", false},
    {2980, "Record", "Ctrl+R", false},            {2986, "&Log It", "Alt+L", false},
    {3066, "To Upper Case", "", false},           {3067, "To Lower Case", "", false},
    {2919, "&Fonts", "", false},                   {2896, "Jump to Next Open Window...", "", false},
};
const MENU_ITEM kSetupMenu[] = {
    {3945, "Double Space &View", "", false},    {3565, "&On-Air Mode", "", false},
    {2978, "&Double Space Print", "", false},   {3698, "Print With &Header", "", false},
    {2991, "&Number of Notepads ...", "", false}, {4202, "Words Per Second...", "", false},
    {3147, "Spell Options...", "", false},      {3148, "Dictionary Maintenance", "", false},
};

// Popup menu 107; 0 is a separator, -1 opens the "HTML Tags" submenu and -2 closes it.
const MENU_ITEM kPopupMenu[] = {
    {57635, "Cu&t", "", false},
    {57634, "&Copy", "", false},
    {57637, "&Paste", "", false},
    {57642, "Select A&ll", "", false},
    {0, "", "", false},
    {57636, "&Find", "", false},
    {57641, "&Replace", "", false},
    {57643, "&Undo", "", false},
    {0, "", "", false},
    {2804, "&Save", "", true}, // no handler in a notepad window
    {57607, "Print", "", false},
    {2814, "Rip+Read", "", false},
    {0, "", "", false},
    {3067, "To Lower Case", "", false},
    {3066, "To Upper Case", "", false},
    {3072, "Remove Hard Returns", "", false},
    {3073, "Normalize Font", "", false},
    {0, "", "", false},
    {-1, "HTML Tags", "", false},
    {3068, "Make Italic", "", false},
    {3069, "Make Underlined", "", false},
    {3070, "Make Bold", "", false},
    {3074, "HTML Hard Returns", "", false},
    {3641, "Convert Brackets (<>{}) to Square Brackets ([])", "", false},
    {3640, "Comment Tag / Hide from Web View", "", false},
    {-2, "", "", false},
    {3590, "Launch HTTP", "", false},
    {3650, "Make Hyperlink", "", false},
    {4107, "Embed Email Address...", "", false},
    {0, "", "", false},
    {3586, "Edit Audio", "", false},
    {3160, "Info...", "", false},
};

} // namespace

// The view is the Qt parent, so it deletes the editor and the reference m_view stays good for as
// long as the editor handles events.
CQVNoteEdit::CQVNoteEdit(CQVNoteView& view) : QTextEdit(&view), m_view(view)
{
    // Pasted or dropped text loses its formatting, so the editor holds nothing that GetText would
    // drop.
    setAcceptRichText(false);
}

// The view gets the key before the editor and can swallow it; then neither the editor nor AfterKey
// sees it. Otherwise AfterKey runs once the editor has changed the text or moved the caret, so it
// works with the new position.
void CQVNoteEdit::keyPressEvent(QKeyEvent* pEvent)
{
    if (m_view.HandleKey(pEvent))
        return;
    QTextEdit::keyPressEvent(pEvent);
    m_view.AfterKey(pEvent);
}

// The large-caret setting belongs to the application and may have been switched in another
// notepad. This editor picks it up at its next key release, mouse release or focus change.
void CQVNoteEdit::keyReleaseEvent(QKeyEvent* pEvent)
{
    QTextEdit::keyReleaseEvent(pEvent);
    m_view.UpdateCaret();
}

void CQVNoteEdit::mousePressEvent(QMouseEvent* pEvent)
{
    // A right press leaves the selection as it is; the popup follows.
    if (pEvent->button() == Qt::RightButton)
    {
        // Accepting the press keeps it from travelling on to the parent widgets.
        pEvent->accept();
        return;
    }
    QTextEdit::mousePressEvent(pEvent);
}

// Takes the place of the standard menu of QTextEdit, whose own handler is not called.
void CQVNoteEdit::contextMenuEvent(QContextMenuEvent* pEvent)
{
    m_view.ShowPopupMenu(*pEvent);
}

void CQVNoteEdit::mouseReleaseEvent(QMouseEvent* pEvent)
{
    QTextEdit::mouseReleaseEvent(pEvent);
    m_view.UpdateCaret();
}

void CQVNoteEdit::focusInEvent(QFocusEvent* pEvent)
{
    QTextEdit::focusInEvent(pEvent);
    m_view.UpdateCaret();
}

// Returns a reference, so a caller can put in another source for the key's state, and that holds
// for all notepads at once. An empty function is allowed: AfterKey tests for it and then doesn't
// scroll.
std::function<bool()>& CQVNoteView::ScrollLockState()
{
    static std::function<bool()> state = ReadScrollLockIndicator;
    return state;
}

// This is the live list, not a copy. Creating or destroying a notepad while looping over it
// invalidates the iterators, so a caller that closes notepads needs its own copy.
const std::vector<CQVNoteView*>& CQVNoteView::OpenNotepads()
{
    return s_openNotepads;
}

CQVNoteView::CQVNoteView()
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    m_pMenuBar = new QMenuBar(this);
    // The menu bar has to be the first item of the layout: AttachFrameBars puts the toolbar at
    // index 1, between it and the editor.
    pLayout->addWidget(m_pMenuBar);
    m_pEdit = new CQVNoteEdit(*this);
    pLayout->addWidget(m_pEdit, 1);
    BuildMenu();
    // Typing, pasting and InsertAtStart all mark the document as changed through this signal.
    // SetText and ApplyDoubleSpaceView block the editor's signals so that loading or reformatting
    // doesn't.
    connect(m_pEdit, &QTextEdit::textChanged, this, [this] {
        if (CQVNoteDoc* pDocument = GetNoteDocument())
        {
            pDocument->SetModifiedFlag(true);
            pDocument->RefreshModifiedMark();
        }
    });
    connect(m_pEdit, &QTextEdit::cursorPositionChanged, this, [this] { UpdatePanes(); });
    s_openNotepads.push_back(this);
}

CQVNoteView::~CQVNoteView()
{
    // A playing card stops as by its Stop command, so its on-air relay goes off with the window.
    for (int nCard = 1; nCard <= static_cast<int>(m_cards.size()); ++nCard)
        if (IsCardPlaying(nCard))
            StopCard(nCard);
        else if (CAudioObject* pCard = GetCard(nCard))
        {
            // The else belongs to the inner if, so this is for a card that exists but isn't
            // playing. It is stopped and ejected directly, without StopCard.
            pCard->Stop();
            pCard->Eject();
        }
    std::erase(s_openNotepads, this);
}

// The lambda takes its table as auto because the arrays differ in length and each is a type of its
// own. It makes one action per row and ties it to OnCommand by number, so a new row needs no
// wiring here.
void CQVNoteView::BuildMenu()
{
    auto addMenu = [this](const char* title, const auto& items) {
        QMenu* pMenu = m_pMenuBar->addMenu(title);
        for (const MENU_ITEM& item : items)
        {
            QAction* pAction = pMenu->addAction(item.text);
            pAction->setData(item.nId);
            if (*item.keys)
            {
                pAction->setShortcuts(QKeySequence::listFromString(item.keys));
                // The keys work only while the focus is in this view or its children. Several open
                // notepads have the same shortcuts, and a wider context would make them ambiguous.
                pAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
                // A shortcut's context is judged by the widgets that hold the action, so the view
                // must hold it too and not just the menu.
                addAction(pAction);
            }
            pAction->setEnabled(!item.bLater);
            if (item.nId == ID_DOUBLE_SPACE_VIEW || item.nId == ID_ON_AIR_MODE ||
                item.nId == ID_DOUBLE_SPACE_PRINT || item.nId == ID_PRINT_WITH_HEADER)
                pAction->setCheckable(true);
            const int nId = item.nId;
            connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        }
        // What is enabled or checked depends on the selection, the document and the application's
        // settings, so it is worked out again whenever the menu opens.
        connect(pMenu, &QMenu::aboutToShow, this, [this, pMenu] {
            for (QAction* pAction : pMenu->actions())
            {
                const int nId = pAction->data().toInt();
                if (pAction->isEnabled() || IsCommandEnabled(nId))
                    pAction->setEnabled(IsCommandEnabled(nId));
                if (nId == ID_DOUBLE_SPACE_VIEW)
                    pAction->setChecked(m_bDoubleSpaceView);
                if (nId == ID_ON_AIR_MODE)
                    pAction->setChecked(theApp.m_bUseLargeCaret);
                if (nId == ID_DOUBLE_SPACE_PRINT)
                    pAction->setChecked(m_bDoubleSpacePrint);
                if (nId == ID_PRINT_WITH_HEADER)
                    pAction->setChecked(m_bPrintWithHeader);
            }
        });
    };
    addMenu("&File", kFileMenu);
    addMenu("&Edit", kEditMenu);
    addMenu("Se&tup", kSetupMenu);
    // Ctrl+9 has no menu entry.
    auto* pTiming = new QAction(this);
    pTiming->setShortcut(QKeySequence("Ctrl+9"));
    pTiming->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(pTiming);
    connect(pTiming, &QAction::triggered, this, [this] { OnCommand(ID_WRITE_TIMING); });
    QMenu* pHelp = m_pMenuBar->addMenu("Help");
    connect(pHelp->addAction("NotePad &Help"), &QAction::triggered, this, [] { theApp.ShowHelpTopic("NotePad"); });
}

// The one test for the menus and for OnCommand. Rows marked bLater are refused first, so no case
// below can turn them on: 2804 is marked in kPopupMenu and ends there. Then come the commands the
// view knows, and the document decides the rest. Without a document the rest count as enabled.
bool CQVNoteView::IsCommandEnabled(int nId) const
{
    auto isLater = [nId](const auto& items) {
        return std::any_of(std::begin(items), std::end(items),
                           [nId](const MENU_ITEM& item) { return item.nId == nId && item.bLater; });
    };
    if (isLater(kFileMenu) || isLater(kEditMenu) || isLater(kSetupMenu) || isLater(kPopupMenu))
        return false;
    switch (nId)
    {
    case ID_EDIT_CUT: return m_pEdit->textCursor().hasSelection() && !m_pEdit->isReadOnly();
    case ID_EDIT_COPY: return m_pEdit->textCursor().hasSelection();
    case ID_EDIT_PASTE: return m_pEdit->canPaste();
    case ID_EDIT_UNDO: return m_pEdit->document()->isUndoAvailable();
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_FIND:
    case ID_EDIT_REPLACE: return true;
    case ID_TO_UPPER:
    case ID_TO_LOWER:
    case ID_MAKE_ITALIC:
    case ID_MAKE_UNDERLINED:
    case ID_MAKE_BOLD:
    case ID_REMOVE_HARD_RETURNS:
    case ID_NORMALIZE_FONT:
    case ID_HTML_HARD_RETURNS:
    case ID_COMMENT_TAG:
    case ID_CONVERT_BRACKETS:
    case ID_RIP_AND_READ: return m_pEdit->textCursor().hasSelection();
    case ID_LAUNCH_HTTP:
        // Enabled only if an address can be made from the selection, so the launch command is
        // never reached with an empty one.
        return !NotepadScript::LaunchHttpAddress(m_pEdit->textCursor().selectedText().toStdString()).empty();
    case ID_EDIT_AUDIO:
    case ID_CUT_INFO:
    {
        const std::string text = NotepadScript::CleanSelection(m_pEdit->textCursor().selectedText().toStdString());
        // The size test keeps substr from throwing on a short selection, which gives an empty tail
        // and so false. For the cleaned text "cut12.wav", 9 characters long, substr(5) gives
        // ".wav".
        const std::string tail = text.size() >= 4 ? text.substr(text.size() - 4) : std::string();
        return tail == ".wav" || tail == ".avi";
    }
    case ID_LOG_IT: return !m_bLogged;
    default: break;
    }
    // Needs both a single-screen setup and a nonzero setting for multiple notepads.
    if (nId == ID_NUMBER_OF_NOTEPADS)
        return !theApp.m_bDualScreenMode && theApp.m_nAllowMultipleNotePads != 0;
    const CQVNoteDoc* pDocument = GetNoteDocument();
    return pDocument ? pDocument->IsCommandEnabled(nId) : true;
}

// Null when no document is attached or when it is of another class; callers have to test for it.
CQVNoteDoc* CQVNoteView::GetNoteDocument() const
{
    return dynamic_cast<CQVNoteDoc*>(GetDocument());
}

// Climbs the chain of parents because the frame need not be the direct one. It gives null while
// the view is not yet inside a frame, which the callers allow for.
CQVNoteFrame* CQVNoteView::GetFrame() const
{
    for (QWidget* pParent = parentWidget(); pParent; pParent = pParent->parentWidget())
        if (auto* pFrame = qobject_cast<CQVNoteFrame*>(pParent))
            return pFrame;
    return nullptr;
}

std::string CQVNoteView::GetText() const
{
    return m_pEdit->toPlainText().toStdString();
}

// With the signals blocked, loading a text neither marks the document as changed nor updates the
// panes. The line height belongs to the paragraphs and these are new, so the double-spaced view
// has to be applied again.
void CQVNoteView::SetText(const std::string& text)
{
    const QSignalBlocker blocker(m_pEdit);
    m_pEdit->setPlainText(QString::fromStdString(text));
    if (m_bDoubleSpaceView)
        ApplyDoubleSpaceView();
}

// Works with a cursor of its own, and the signals are not blocked, so the insertion marks the
// document as changed. Afterwards the caret stands before the inserted text and any selection is
// gone.
void CQVNoteView::InsertAtStart(const std::string& text)
{
    QTextCursor cursor(m_pEdit->document());
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(QString::fromStdString(text));
    QTextCursor start(m_pEdit->document());
    m_pEdit->setTextCursor(start);
}

// Kind 1 and kind 2 have sections of their own. Every other kind, and a view without a document,
// falls back to the plain notepad's section.
std::string CQVNoteView::KindSection() const
{
    const CQVNoteDoc* pDocument = GetNoteDocument();
    const int nKind = pDocument ? pDocument->GetKind() : 0;
    return nKind == 1 ? "CommonFilelogNotePad" : nKind == 2 ? "CommonRundownNotePad" : "CommonNotePad";
}

void CQVNoteView::AttachFrameBars(CQVNoteFrame* pFrame, QToolBar* pToolBar, QStatusBar* pStatusBar)
{
    // The cast relies on the constructor having set a QVBoxLayout. Adding the bars to it makes
    // them children of this view, whoever created them.
    auto* pLayout = static_cast<QVBoxLayout*>(layout());
    pLayout->insertWidget(1, pToolBar);
    pLayout->addWidget(pStatusBar);
    struct BUTTON
    {
        int nId;
        const char* text;
    };
    for (const BUTTON& button : {BUTTON{57600, "New"}, BUTTON{57603, "Save"}, BUTTON{2924, "Archive"},
                                 BUTTON{2973, "F8 Split"}, BUTTON{2817, "Open"}, BUTTON{ID_EDIT_FIND, "Find"},
                                 BUTTON{2876, "Info"},
                                 BUTTON{CQVNoteFrame::ID_NEWS_AUDIO, "DAD"},
                                 BUTTON{ID_SPELL_CHECK_DOCUMENT, "Spell Check"}, BUTTON{2944, "Prior"},
                                 BUTTON{2943, "Next"}})
    {
        QAction* pAction = pToolBar->addAction(button.text);
        const int nId = button.nId;
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        // The button is always made and only hidden when the setting is off; the menu entry with
        // the same command is not affected.
        if (nId == CQVNoteFrame::ID_NEWS_AUDIO)
            pAction->setVisible(theApp.m_bVorlund32);
    }
    (void)pFrame;
}

// The settings are read first because the formatting steps use them, and the timer starts last,
// when the editor is ready to be polled. A view outside a frame keeps its default font and
// margins.
void CQVNoteView::OnInitialUpdate()
{
    m_bDoubleSpaceView = theApp.m_iniCache.GetBool(KindSection(), "Double Space View", false, true);
    // The two print settings are shared by all kinds of notepad, while the double-spaced view
    // above is kept per kind.
    m_bDoubleSpacePrint = theApp.m_iniCache.GetBool("CommonNotepad", "Double Space", false, true);
    m_bPrintWithHeader = theApp.m_iniCache.GetBool("CommonNotepad", "Print With Header", false, true);
    // Font and margins: the frame's own section, else the one its kind of notepad shares.
    LOGFONT font;
    if (CQVNoteFrame* pFrame = GetFrame())
    {
        pFrame->LoadFont(font, pFrame->KindSection());
        pFrame->LoadMargins(m_printMargins, pFrame->KindSection());
        m_pEdit->setFont(FontOfLogFont(font));
    }
    if (theApp.m_bObeyPageSettings)
        WrapToPrinterPage();
    if (m_bDoubleSpaceView)
        ApplyDoubleSpaceView();
    // Comes after the font, wrapping and spacing steps so that a notepad just set up does not
    // count as changed.
    if (CQVNoteDoc* pDocument = GetNoteDocument())
        pDocument->SetModifiedFlag(false);
    // The timer's number is kept because event() compares it to tell this timer from others.
    m_nTimer = startTimer(50);
    UpdatePanes();
}

// Stores the setting as well as showing it, so a caller only has to set m_bDoubleSpaceView
// beforehand. The signals are blocked because a change of format also emits textChanged, which
// would mark the document as changed.
void CQVNoteView::ApplyDoubleSpaceView()
{
    theApp.m_iniCache.PutBool(KindSection(), "Double Space View", m_bDoubleSpaceView);
    const QSignalBlocker blocker(m_pEdit);
    QTextCursor all(m_pEdit->document());
    // Selecting with a separate cursor leaves the user's own selection and caret alone.
    all.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setBottomMargin(0);
    format.setLineHeight(m_bDoubleSpaceView ? 200 : 100, QTextBlockFormat::ProportionalHeight);
    // Merging touches just the bottom margin and the line height, given in percent: 200 for
    // double, 100 for single. Other paragraph settings stay.
    all.mergeBlockFormat(format);
}

void CQVNoteView::UpdateCaret()
{
    m_pEdit->setCursorWidth(theApp.m_bUseLargeCaret ? 10 : 1);
}

// Notes which end of the selection moved last, since LineStatus reports the line of that end. The
// end is compared second and so wins when both move: a bare caret going from 5 to 9 leaves
// m_bEndMovedLast true. Extending from there back to 4 changes only the start, the flag turns
// false and position 4 is reported.
void CQVNoteView::TrackSelection()
{
    const QTextCursor cursor = m_pEdit->textCursor();
    const int nStart = cursor.selectionStart(), nEnd = cursor.selectionEnd();
    if (nStart != m_nTrackedStart)
    {
        m_nTrackedStart = nStart;
        m_bEndMovedLast = false;
    }
    if (nEnd != m_nTrackedEnd)
    {
        m_nTrackedEnd = nEnd;
        m_bEndMovedLast = true;
    }
}

std::string CQVNoteView::LineStatus()
{
    TrackSelection();
    // Lines as the editor shows them: a paragraph wrapped over three lines counts three.
    QTextDocument* pDocument = m_pEdit->document();
    // Qt lays out a long text bit by bit, and line counts are right only for the part already
    // done. Asking for the size forces the rest.
    pDocument->documentLayout()->documentSize(); // finishes the layout
    const int nPosition = m_bEndMovedLast ? m_nTrackedEnd : m_nTrackedStart;
    const QTextBlock current = pDocument->findBlock(nPosition);
    int nLine = 0, nCount = 0;
    for (QTextBlock block = pDocument->begin(); block.isValid(); block = block.next())
    {
        // A paragraph with no lines laid out still counts as one, so the total is never zero.
        const int nBlockLines = block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
        if (block.blockNumber() < current.blockNumber())
            nLine += nBlockLines;
        else if (block == current && block.layout())
        {
            // The layout counts positions from the start of its paragraph, hence the subtraction.
            // If no line is found, the paragraph's first line is taken.
            const QTextLine line = block.layout()->lineForTextPosition(nPosition - block.position());
            nLine += line.isValid() ? line.lineNumber() : 0;
        }
        nCount += nBlockLines;
    }
    return fmt::sprintf("Line %d of %d", nLine + 1, nCount);
}

// Also runs on each cursor change, which can happen before the view sits in a frame; then there is
// nothing to update. Without a document the lock pane is cleared.
void CQVNoteView::UpdatePanes()
{
    CQVNoteFrame* pFrame = GetFrame();
    if (!pFrame)
        return;
    const CQVNoteDoc* pDocument = GetNoteDocument();
    pFrame->SetPaneText(CQVNoteFrame::ID_INDICATOR_LOCK, pDocument ? pDocument->GetLockStatus() : std::string());
    pFrame->SetPaneText(CQVNoteFrame::ID_INDICATOR_LINE, LineStatus());
}

bool CQVNoteView::HandleKey(QKeyEvent* pEvent)
{
    // An auto-repeat event can stand for several presses; the count is taken as at least one.
    const int nRepeat = std::max(1, pEvent->count());
    if (pEvent->key() == Qt::Key_Tab && pEvent->modifiers() == Qt::NoModifier && theApp.m_bNotePadTabSpace)
    {
        // Five spaces for each press, so a count of 3 inserts 15. Returning true afterwards keeps
        // the editor from adding the tab itself.
        for (int i = 0; i < nRepeat; ++i)
            m_pEdit->insertPlainText("     ");
        return true;
    }
    return false;
}

void CQVNoteView::AfterKey(QKeyEvent* pEvent)
{
    const int nRepeat = std::max(1, pEvent->count());
    const int nKey = pEvent->key();
    // The editor has already made its own line break by now, so a single Enter gives two in all.
    if ((nKey == Qt::Key_Return || nKey == Qt::Key_Enter) && theApp.m_bNotePadDoubleEnter)
    {
        // Every Enter leaves an empty line behind it.
        for (int i = 0; i < nRepeat; ++i)
            m_pEdit->insertPlainText("\n");
    }
    // The first call tests that a function is set, the second pair of brackets runs it. The key
    // test comes first, so the light is not looked up for other keys.
    if ((nKey == Qt::Key_Up || nKey == Qt::Key_Down) && ScrollLockState() && ScrollLockState()())
    {
        QScrollBar* pBar = m_pEdit->verticalScrollBar();
        const int nStep = pBar->singleStep() * nRepeat;
        // The scroll bar limits the value to its own range, so no check is needed at the top or
        // the bottom.
        pBar->setValue(pBar->value() + (nKey == Qt::Key_Up ? -nStep : nStep));
    }
    UpdatePanes();
}

// Works only for a document of kind 1 that was given an opener. The opener brings up the
// neighbouring entry, counted from m_nOpenerRow, and only then does this window close. The offer
// to save is made only if the AskYesNo hook is set.
void CQVNoteView::OnPreviousNext(bool bNext)
{
    CQVNoteDoc* pDocument = GetNoteDocument();
    if (!pDocument || pDocument->GetKind() != 1 || !m_opener)
        return;
    if (pDocument->IsModified() && CQVNoteDoc::Hooks().AskYesNo &&
        CQVNoteDoc::Hooks().AskYesNo("Your document has been changed.\nDo you want to save it first?"))
        pDocument->OnSaveDocument(pDocument->GetFolder() + pDocument->GetFileName());
    // Calling a copy keeps the function object alive for the whole call, even if m_opener is given
    // a new value meanwhile.
    const auto opener = m_opener;
    const int nRow = m_nOpenerRow;
    // Cleared before the opener runs and the frame closes, so neither finds the document marked as
    // changed.
    pDocument->SetModifiedFlag(false);
    opener(theApp.m_clock.Tick() + 1000, nRow, bNext);
    if (CQVNoteFrame* pFrame = GetFrame())
        pFrame->close();
}

void CQVNoteView::OnEmbedEmailAddress()
{
    QTextCursor cursor = m_pEdit->textCursor();
    CEnterEmailAddressLinkDlg dialog(cursor.selectedText().toStdString(), this);
    if (ADDRESS_BOOK_HOOKS::Get().RunDialog(dialog) != QDialog::Accepted)
        return;
    // The start must be read before insertText, which replaces the selection and moves the cursor.
    // The link is then selected: a start of 10 and a link of 20 characters select 10 to 30.
    const int start = cursor.selectionStart();
    const QString link = QString::fromStdString(dialog.m_strLink);
    cursor.insertText(link);
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(link.size()), QTextCursor::KeepAnchor);
    m_pEdit->setTextCursor(cursor);
}

// True means that the command is dealt with, and that includes a disabled one, so a shortcut
// pressed at the wrong time ends here. False comes back only when the view, the document and the
// frame all leave it unhandled.
bool CQVNoteView::OnCommand(int nId)
{
    if (!IsCommandEnabled(nId))
        return true;
    switch (nId)
    {
    case ID_JUMP_NEXT_WINDOW: return true;
    case ID_EMBED_EMAIL_ADDRESS: OnEmbedEmailAddress(); return true;
    case ID_NEXT_STORY: OnPreviousNext(true); return true;
    case ID_PREVIOUS_STORY: OnPreviousNext(false); return true;
    case ID_SPLIT:
        if (auto* pMain = qobject_cast<CMainFrame*>(theApp.m_pMainWnd))
            pMain->OnZoomSplitNotepad();
        return true;
    case ID_DOUBLE_SPACE_VIEW:
        m_bDoubleSpaceView = !m_bDoubleSpaceView;
        ApplyDoubleSpaceView();
        return true;
    case ID_ON_AIR_MODE:
        // The flag holds for all notepads, but only this editor's caret is redrawn at once; the
        // others follow at their next key, mouse or focus event.
        theApp.m_bUseLargeCaret = !theApp.m_bUseLargeCaret;
        theApp.m_iniCache.PutStringFromFile("CommonNotepad", "Use-Large-Caret",
                                            theApp.m_bUseLargeCaret ? "True" : "False", theApp.m_strSecondIni);
        UpdateCaret();
        return true;
    case ID_NUMBER_OF_NOTEPADS:
    {
        CNotepadCountDlg dialog(theApp.m_nMaxNotePadCount, 10, this);
        if (dialog.exec() == QDialog::Accepted)
            theApp.m_nMaxNotePadCount = dialog.m_nNumber;
        return true;
    }
    case ID_WORDS_PER_SECOND:
    {
        CWordsPerSecondDlg dialog(this);
        dialog.exec();
        return true;
    }
    case ID_HELP_NOTEPAD: theApp.ShowHelpTopic("NotePad"); return true;
    case ID_PLAY_CARD1: OnPlayCard(1); return true;
    case ID_PLAY_CARD2: OnPlayCard(2); return true;
    case ID_PLAY_CARD3: OnPlayCard(3); return true;
    case ID_STOP_CARD1:
    case ID_STOP_CARD2:
    case ID_STOP_CARD3:
    {
        // Relies on the three numbers being consecutive. With 2970 to 2972, as in the Edit menu,
        // 2971 gives 2971 - 2970 + 1 = 2.
        const int nCard = nId - ID_STOP_CARD1 + 1;
        if (IsCardPlaying(nCard))
            StopCard(nCard);
        return true;
    }
    case ID_ADD_WAVE_FILE: OnAddWaveFile(); return true;
    case ID_RECORD: OnRecord(); return true;
    case ID_EDIT_AUDIO: OnEditAudio(); return true;
    case ID_CUT_INFO: OnCutInfo(); return true;
    case ID_LOG_IT: OnLogIt(); return true;
    case ID_WRITE_TIMING: OnWriteTimingStatistics(); return true;
    case ID_SCRIPT_TIME: ShowStatistics(true); return true;
    case ID_TO_UPPER: OnCaseChange(true); return true;
    case ID_TO_LOWER: OnCaseChange(false); return true;
    // The number equals the characters that the format adds around the selection: 3 + 4 = 7 for
    // the bold, italic and underline tags, 5 + 4 = 9 for the comment tag. Changing a format means
    // changing its number.
    case ID_MAKE_BOLD: OnWrapTags("<B>%s</B>", 7); return true;
    case ID_MAKE_ITALIC: OnWrapTags("<I>%s</I>", 7); return true;
    case ID_MAKE_UNDERLINED: OnWrapTags("<U>%s</U>", 7); return true;
    case ID_COMMENT_TAG: OnWrapTags("<!-- %s -->", 9); return true;
    case ID_HTML_HARD_RETURNS: OnHtmlHardReturns(); return true;
    case ID_REMOVE_HARD_RETURNS: OnRemoveHardReturns(); return true;
    case ID_CONVERT_BRACKETS: OnConvertBrackets(); return true;
    case ID_NORMALIZE_FONT: OnNormalizeFont(); return true;
    case ID_LAUNCH_HTTP: OnLaunchHttp(); return true;
    case ID_MAKE_HYPERLINK: OnMakeHyperlink(); return true;
    case ID_RIP_AND_READ: OnRipAndRead(); return true;
    case ID_FONTS: OnFonts(); return true;
    case ID_FILE_PRINT: OnFilePrint(); return true;
    case ID_PAGE_SETUP: OnPageSetup(); return true;
    case ID_DOUBLE_SPACE_PRINT:
        m_bDoubleSpacePrint = !m_bDoubleSpacePrint;
        theApp.m_iniCache.PutBool("CommonNotepad", "Double Space", m_bDoubleSpacePrint);
        return true;
    case ID_PRINT_WITH_HEADER:
        m_bPrintWithHeader = !m_bPrintWithHeader;
        theApp.m_iniCache.PutBool("CommonNotepad", "Print With Header", m_bPrintWithHeader);
        return true;
    case ID_EDIT_CUT: m_pEdit->cut(); return true;
    case ID_EDIT_COPY: m_pEdit->copy(); return true;
    case ID_EDIT_PASTE:
    {
        // Override cursors stack up in Qt, so each set needs its restore or the wait cursor would
        // stay.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_pEdit->paste();
        QApplication::restoreOverrideCursor();
        return true;
    }
    case ID_EDIT_SELECT_ALL: m_pEdit->selectAll(); return true;
    case ID_EDIT_UNDO: m_pEdit->undo(); return true;
    case ID_EDIT_FIND: ShowFindDialog(false); return true;
    case ID_EDIT_REPLACE: ShowFindDialog(true); return true;
    case ID_SPELL_CHECK_WORD:
    case ID_SPELL_CHECK_DOCUMENT:
    case ID_SPELL_OPTIONS:
    case ID_DICTIONARY_MAINTENANCE: OnSpelling(nId); return true;
    default: break;
    }
    // The document is asked before the frame, so a number that both know is handled by the
    // document.
    CQVNoteDoc* pDocument = GetNoteDocument();
    if (pDocument && pDocument->OnCommand(nId))
        return true;
    CQVNoteFrame* pFrame = GetFrame();
    return pFrame && pFrame->OnCommand(nId);
}

bool CQVNoteView::event(QEvent* pEvent)
{
    // Timers with another number go on to the base class.
    if (pEvent->type() == QEvent::Timer && static_cast<QTimerEvent*>(pEvent)->timerId() == m_nTimer)
    {
        TrackSelection();
        UpdateCardPanes();
        return true;
    }
    if (pEvent->type() == CAppMessageEvent::EventType())
    {
        const auto* pMessage = static_cast<CAppMessageEvent*>(pEvent);
        switch (pMessage->m_message)
        {
        case WM_NOTEPAD_PASTE: PasteClipboardText(); break;
        case WM_NOTEPAD_INSERT_CUE:
            // The message carries the address of a string. It is read here and not freed, so the
            // sender keeps it and must leave it alive until the event is handled.
            if (pMessage->m_wParam)
                InsertCueBlock(*reinterpret_cast<const std::string*>(pMessage->m_wParam));
            break;
        case WM_NOTEPAD_INSERT_CUE_LINE:
            if (pMessage->m_wParam)
                InsertCueLine(*reinterpret_cast<const std::string*>(pMessage->m_wParam));
            break;
        case WM_CHANNEL_INPUT:
            OnChannelInput(static_cast<int>(pMessage->m_wParam), static_cast<int>(pMessage->m_lParam));
            break;
        default: break;
        }
        // Application messages end here, even those without a case above; the base class doesn't
        // see them.
        return true;
    }
    return CView::event(pEvent);
}

QMenu* CQVNoteView::CreatePopupMenu()
{
    return CreateSharedPopupMenu(
        window(), [this](int nId) { return IsCommandEnabled(nId); }, [this](int nId) { OnCommand(nId); });
}

// Builds the popup from kPopupMenu for any owner; the two functions supply the enabling test and
// the action, so the menu needs no view. Enabling is tested once, while building, so a menu has to
// be made afresh each time it is shown.
QMenu* CQVNoteView::CreateSharedPopupMenu(QWidget* pOwner, const std::function<bool(int)>& isEnabled,
                                          const std::function<void(int)>& run)
{
    auto* pMenu = new QMenu(pOwner);
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    QMenu* pTarget = pMenu;
    for (const MENU_ITEM& item : kPopupMenu)
    {
        if (item.nId == 0)
            pTarget->addSeparator();
        else if (item.nId == -1)
            pTarget = pMenu->addMenu(item.text);
        else if (item.nId == -2)
            pTarget = pMenu;
        else
        {
            QAction* pAction = pTarget->addAction(item.text);
            pAction->setData(item.nId);
            pAction->setEnabled(isEnabled(item.nId));
            const int nId = item.nId;
            // The function is copied into the handler because the caller's object may be gone by
            // the time an item is chosen.
            QObject::connect(pAction, &QAction::triggered, pMenu, [run, nId] { run(nId); });
        }
    }
    return pMenu;
}

QPoint CQVNoteView::PopupPosition(const QContextMenuEvent& event) const
{
    return PopupPosition(*m_pEdit, event);
}

// A menu opened from the keyboard has no click to go by, so it appears 5 pixels inside the
// editor's top left corner.
QPoint CQVNoteView::PopupPosition(const QWidget& edit, const QContextMenuEvent& event)
{
    if (event.reason() == QContextMenuEvent::Keyboard)
        return edit.mapToGlobal(QPoint(5, 5));
    return event.globalPos();
}

// Can be replaced for all notepads. The default returns at once, while the menu is still open.
std::function<void(QMenu&, const QPoint&)>& CQVNoteView::PopupRunner()
{
    static std::function<void(QMenu&, const QPoint&)> runner = [](QMenu& menu, const QPoint& position) {
        menu.popup(position);
    };
    return runner;
}

void CQVNoteView::ShowPopupMenu(const QContextMenuEvent& event)
{
    QMenu* pMenu = CreatePopupMenu();
    PopupRunner()(*pMenu, PopupPosition(event));
    // The menu deletes itself on closing, but one that a runner never showed will not close, so it
    // is removed here.
    if (!pMenu->isVisible())
        pMenu->deleteLater();
}

// This and the two replace methods pass the editor to static functions of CNoteFindDlg, so they
// work without the dialog being open.
bool CQVNoteView::FindNext(const std::string& what, bool bMatchCase, bool bWholeWord, bool bUp)
{
    return CNoteFindDlg::FindNext(*m_pEdit, what, bMatchCase, bWholeWord, bUp);
}

bool CQVNoteView::ReplaceCurrent(const std::string& what, const std::string& with, bool bMatchCase, bool bWholeWord)
{
    return CNoteFindDlg::ReplaceCurrent(*m_pEdit, what, with, bMatchCase, bWholeWord);
}

int CQVNoteView::ReplaceAll(const std::string& what, const std::string& with, bool bMatchCase, bool bWholeWord)
{
    return CNoteFindDlg::ReplaceAll(*m_pEdit, what, with, bMatchCase, bWholeWord);
}

// Find and Replace share m_pFindDialog; bReplace tells which of the two is wanted.
CNoteFindDlg* CQVNoteView::ShowFindDialog(bool bReplace)
{
    return CNoteFindDlg::Show(m_pFindDialog, *m_pEdit, bReplace);
}
