#pragma once

#include "app/CView.h"
#include "core/IniTypes.h"

#include <QTextEdit>

#include <functional>
#include <string>
#include <vector>

class CQVNoteDoc;
class CNoteFindDlg;
class CQVNoteFrame;
class CQVNoteView;
class QContextMenuEvent;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

// The editor control of a notepad: plain text, with the view's keys.
class CQVNoteEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit CQVNoteEdit(CQVNoteView& view);

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;

private:
    CQVNoteView& m_view;
};

// The editor view of every notepad kind: the text, its keys (Tab as blanks, Enter with an empty
// line, Scroll Lock scrolling), the double-spaced view and large caret, the line pane, the
// hand-over to the file log for the previous and next story, and the notepad's commands.
class CQVNoteView : public CView
{
    Q_OBJECT

public:
    enum Command
    {
        ID_JUMP_NEXT_WINDOW = 2896,
        ID_NEXT_STORY = 2943,
        ID_PREVIOUS_STORY = 2944,
        ID_SPLIT = 2973,
        ID_NUMBER_OF_NOTEPADS = 2991,
        ID_HELP_NOTEPAD = 3060,
        ID_ON_AIR_MODE = 3565,
        ID_DOUBLE_SPACE_VIEW = 3945,
        ID_WORDS_PER_SECOND = 4202,
        ID_EDIT_COPY = 57634,
        ID_EDIT_CUT = 57635,
        ID_EDIT_FIND = 57636,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_REPLACE = 57641,
        ID_EDIT_SELECT_ALL = 57642,
        ID_EDIT_UNDO = 57643,
    };
    static constexpr int kSplitCommand = 2928;

    CQVNoteView();
    ~CQVNoteView() override;

    CQVNoteDoc* GetNoteDocument() const;
    CQVNoteFrame* GetFrame() const;
    CQVNoteEdit* GetEdit() const { return m_pEdit; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }

    std::string GetText() const;
    void SetText(const std::string& text);
    void InsertAtStart(const std::string& text);
    // The script time goes into the header's Time once the statistics are built; until then it
    // computes nothing and leaves Time as it is.
    void ShowStatistics(bool bShow);
    void UpdatePanes();
    void AttachFrameBars(CQVNoteFrame* pFrame, QToolBar* pToolBar, QStatusBar* pStatusBar);

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    // The e-mail link dialog on the selection, which the link then replaces.
    void OnEmbedEmailAddress();
    static constexpr int ID_EMBED_EMAIL_ADDRESS = 4107;
    bool IsCommandEnabled(int nId) const;

    void ApplyDoubleSpaceView();
    bool IsDoubleSpaceView() const { return m_bDoubleSpaceView; }
    // The page margins for printing, in twips, as the frame's settings give them.
    const RECT& GetPrintMargins() const { return m_printMargins; }
    void UpdateCaret();
    // The line pane's text: "Line %d of %d" of the selection end that moved last.
    std::string LineStatus();

    // Popup menu 107; its owner is the notepad's top-level window.
    QMenu* CreatePopupMenu();
    // Where the popup opens: at the mouse, or 5 pixels inside the editor's top-left corner
    // when the keyboard asked for it.
    QPoint PopupPosition(const QContextMenuEvent& event) const;
    void ShowPopupMenu(const QContextMenuEvent& event);
    // Runs a popup menu at a screen position; tests replace it.
    static std::function<void(QMenu& menu, const QPoint& position)>& PopupRunner();

    // Find and replace in the text. FindNext selects the next match (upwards with bUp) and is
    // false when there is none; ReplaceAll gives the number of replacements.
    bool FindNext(const std::string& what, bool bMatchCase, bool bWholeWord, bool bUp);
    bool ReplaceCurrent(const std::string& what, const std::string& with, bool bMatchCase, bool bWholeWord);
    int ReplaceAll(const std::string& what, const std::string& with, bool bMatchCase, bool bWholeWord);
    // The find or replace dialog, modeless, one per view.
    CNoteFindDlg* ShowFindDialog(bool bReplace);

    // Handles the keys the view adds; true when the key is consumed.
    bool HandleKey(QKeyEvent* pEvent);
    void AfterKey(QKeyEvent* pEvent);

    // Set by the file-log window that opened the story: its step to the neighbouring story
    // (due tick, row, true for next).
    std::function<void(uint64_t nDueTick, int nRow, bool bNext)> m_opener;
    int m_nOpenerRow = 0;

    // Scroll Lock: the keyboard's indicator where there is one, else off; tests replace it.
    static std::function<bool()>& ScrollLockState();
    // Every notepad view that exists, oldest first.
    static const std::vector<CQVNoteView*>& OpenNotepads();

protected:
    bool event(QEvent* pEvent) override;

private:
    void BuildMenu();
    std::string KindSection() const;
    void OnPreviousNext(bool bNext);
    void TrackSelection();

    CQVNoteEdit* m_pEdit = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    bool m_bDoubleSpaceView = false;
    RECT m_printMargins{1440, 1440, 1440, 1440};
    int m_nTimer = 0;
    int m_nTrackedStart = 0;
    int m_nTrackedEnd = 0;
    bool m_bEndMovedLast = true;
    CNoteFindDlg* m_pFindDialog = nullptr;
};
