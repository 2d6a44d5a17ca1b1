#pragma once

#include "shell/frame/CView.h"
#include "audio/IAudioObjectOwner.h"
#include "core/settings/IniTypes.h"

#include <QPointer>
#include <QTextEdit>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAudioObject;
class CQVNoteDoc;
class CNoteFindDlg;
class CQVNoteFrame;
class CQVNoteView;
class QContextMenuEvent;
class QMenu;
class QMenuBar;
class QPrinter;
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
class CQVNoteView : public CView, public IAudioObjectOwner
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
        // Play cards and cues.
        ID_PLAY_CARD1 = 2966,
        ID_PLAY_CARD2 = 2968,
        ID_PLAY_CARD3 = 2969,
        ID_STOP_CARD1 = 2970,
        ID_STOP_CARD2 = 2971,
        ID_STOP_CARD3 = 2972,
        ID_ADD_WAVE_FILE = 2841,
        ID_RECORD = 2980,
        ID_EDIT_AUDIO = 3586,
        ID_CUT_INFO = 3160,
        ID_LOG_IT = 2986,
        ID_WRITE_TIMING = 3000,
        ID_SCRIPT_TIME = 2887,
        // Markup.
        ID_TO_UPPER = 3066,
        ID_TO_LOWER = 3067,
        ID_MAKE_ITALIC = 3068,
        ID_MAKE_UNDERLINED = 3069,
        ID_MAKE_BOLD = 3070,
        ID_REMOVE_HARD_RETURNS = 3072,
        ID_NORMALIZE_FONT = 3073,
        ID_HTML_HARD_RETURNS = 3074,
        ID_COMMENT_TAG = 3640,
        ID_CONVERT_BRACKETS = 3641,
        ID_MAKE_HYPERLINK = 3650,
        ID_LAUNCH_HTTP = 3590,
        ID_RIP_AND_READ = 2814,
        ID_FONTS = 2919,
        // Printing.
        ID_FILE_PRINT = 57607,
        ID_DOUBLE_SPACE_PRINT = 2978,
        ID_PRINT_WITH_HEADER = 3698,
        ID_PAGE_SETUP = 2816,
        // Spelling.
        ID_SPELL_CHECK_WORD = 2962,
        ID_SPELL_CHECK_DOCUMENT = 3162,
        ID_SPELL_OPTIONS = 3147,
        ID_DICTIONARY_MAINTENANCE = 3148,
    };
    // The channel messages of the play cards (wparam the card, 1 to 3).
    static constexpr unsigned WM_AUDIO_STOPPED = 0x8001;
    static constexpr unsigned WM_AUDIO_BUFFER = 0x8002;
    static constexpr int kCards = 3;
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
    // The lines of the text as the editor control gives them: every line but the last ends in
    // "\r".
    std::vector<std::string> ControlLines() const;
    // The script's words, the milliseconds of its cues' audio and of its brace timings.
    int CountWords() const;
    int SumAudioLengths() const;
    int SumBraceTimes() const;
    // The statistics dialog (shown or silent) on the three; its total goes into the header's Time.
    void ShowStatistics(bool bShow);

    // Play cards (1 to 3).
    void PlayCue(int nCard);
    void OnPlayCard(int nCard);
    void StopCard(int nCard);
    bool IsCardPlaying(int nCard) const;
    bool IsAnyCardPlaying() const;
    CAudioObject* GetCard(int nCard) const;
    const std::string& GetCardFile(int nCard) const;
    void OnChannelInput(int nInput, int nState);
    void UpdateCardPanes();
    void InsertCueBlock(const std::string& path);
    void InsertCueLine(const std::string& path);
    void OnAddWaveFile();
    void OnRecord();
    void PrepareWaveEditor();
    void OnEditAudio();
    void OnCutInfo();
    void OnLogIt();
    void CopyCuesToTempPath();
    void OnWriteTimingStatistics();
    const std::string& GetTimingRecord() const { return m_strTimingRecord; }
    void PostAudioMessage(unsigned nMessage, int nIdentifier) override;
    void OnAudioMessage(unsigned nMessage, int nIdentifier);

    // Markup of the selection.
    void ReplaceSelection(const std::string& text, bool bUndo, int nSelectExtra);
    void OnCaseChange(bool bUpper);
    void OnWrapTags(const char* format, int nExtra);
    void OnHtmlHardReturns();
    void OnRemoveHardReturns();
    void OnConvertBrackets();
    void OnNormalizeFont();
    void OnLaunchHttp();
    void OnMakeHyperlink();
    void OnRipAndRead();
    void PasteClipboardText();
    void OnFonts();

    // The spelling commands (CQVNoteViewSpelling.cpp).
    void OnSpelling(int nId);

    // Printing.
    void OnFilePrint();
    void OnPageSetup();
    // The text that goes to the printer, as the print builds it (header, double spacing,
    // selection) on the printer's page.
    std::string BuildPrintText(QPrinter& printer);
    bool IsDoubleSpacePrint() const { return m_bDoubleSpacePrint; }
    bool IsPrintWithHeader() const { return m_bPrintWithHeader; }
    void SetPrintMargins(const RECT& margins) { m_printMargins = margins; }
    void UpdatePanes();
    void AttachFrameBars(CQVNoteFrame* pFrame, QToolBar* pToolBar, QStatusBar* pStatusBar);

    void OnInitialUpdate() override;
    bool OnCommand(int nId) override;
    // The e-mail link dialog on the selection, which the link then replaces.
    void OnEmbedEmailAddress();
    static constexpr int ID_EMBED_EMAIL_ADDRESS = 4107;
    bool IsCommandEnabled(int nId) const;

    void ApplyDoubleSpaceView();
    // Lines on screen break where the printed lines will: at the printable width of the
    // program's printer with this view's margins.
    void WrapToPrinterPage();
    bool IsDoubleSpaceView() const { return m_bDoubleSpaceView; }
    // The page margins for printing, in twips, as the frame's settings give them.
    const RECT& GetPrintMargins() const { return m_printMargins; }
    void UpdateCaret();
    // The line pane's text: "Line %d of %d" of the selection end that moved last.
    std::string LineStatus();

    // Popup menu 107; its owner is the notepad's top-level window.
    QMenu* CreatePopupMenu();
    // The same popup for any window that shares it: its entries are enabled and run as the
    // window says (the story viewer handles only some of them).
    static QMenu* CreateSharedPopupMenu(QWidget* pOwner, const std::function<bool(int)>& isEnabled,
                                        const std::function<void(int)>& run);
    // Where the popup opens: at the mouse, or 5 pixels inside the editor's top-left corner
    // when the keyboard asked for it.
    QPoint PopupPosition(const QContextMenuEvent& event) const;
    static QPoint PopupPosition(const QWidget& edit, const QContextMenuEvent& event);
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
    QPointer<CNoteFindDlg> m_pFindDialog;

    void SetUpCards();
    void SetCardOutputs(int nCard, bool bPlaying);
    std::array<std::unique_ptr<CAudioObject>, kCards> m_cards;
    std::array<std::string, kCards> m_cardFiles;
    std::string m_strTimingRecord;
    bool m_bLogged = false;
    bool m_bDoubleSpacePrint = false;
    bool m_bPrintWithHeader = false;
    int m_nLastPrintedPage = 0;
};
