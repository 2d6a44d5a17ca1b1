/*
 * Puts a Qt form over CWavelogEditor, which holds the values and does the saving. BuildRows ties
 * widgets to the editor's string members through member pointers; ShowFields copies the members
 * out to the widgets and ReadFields copies them back. Handlers that change bound members therefore
 * read first, call the editor and show again, or typed text would be lost. DoModal opens the cut
 * and runs the form until OnSave or OnCancel sets the result. Sub-dialogs, settings and message
 * boxes come from program-wide objects that can be set before an editor is built, and the optional
 * preview channel reports back through queued messages.
 */
#include "library/ui/CWavelogEditorDlg.h"
#include "library/ui/PreviewStatus.h"

#include "audio/CAudioObject.h"
#include "core/ShellOpenCheck.h"
#include "core/TextEncodings.h"
#include "core/TickCount.h"
#include "library/IndexFields.h"
#include "library/ui/CDateSelectorDlg.h"
#include "library/ui/CDayPartsSelectionDlg.h"
#include "library/ui/CTrimDlg.h"
#include "ui/dialogs/DialogResult.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// The edit's own length limit for typing, kept beside the limit the edit enforces.
constexpr const char* kTypingLimit = "typingLimit";

// The bytes are read as UTF-8, the same encoding toStdString writes in ReadFields, so text
// survives the way to the widget and back.
QString ToQ(const std::string& text)
{
    return QString::fromStdString(text);
}

// The editor's messages go through the window's message boxes unless the program set its own.
WAVELOG_EDITOR_HOOKS HooksWithMessages(WAVELOG_EDITOR_HOOKS hooks, const CUiHooks& ui)
{
    if (!hooks.Message && ui.MessageBoxCaptioned)
        hooks.Message = ui.MessageBoxCaptioned;
    // The window's question has no place for a caption, so the hook's second argument is dropped.
    // The function is copied into the lambda, which therefore does not depend on the ui object
    // staying alive.
    if (!hooks.AskYesNoDefaultNo && ui.AskYesNoDefaultNo)
        hooks.AskYesNoDefaultNo = [ask = ui.AskYesNoDefaultNo](const std::string& text, const std::string&) {
            return ask(text);
        };
    return hooks;
}

// Fills in the date, day part and trim dialogs. The other entries get nothing here, which is why
// their callers test them before the call.
WAVELOG_EDITOR_DIALOGS DefaultDialogs()
{
    WAVELOG_EDITOR_DIALOGS dialogs;
    dialogs.PickDate = [](const std::string& prompt, int& month, int& day, int& year) {
        CDateSelectorDlg dialog;
        dialog.m_strPrompt = prompt;
        dialog.m_date = COleDateTime(year, month, day, 0, 0, 0);
        // On cancel the caller's month, day and year stay as they were; they are written only
        // after OK.
        if (dialog.DoModal() != IDOK)
            return false;
        month = dialog.m_date.GetMonth();
        day = dialog.m_date.GetDay();
        year = dialog.m_date.GetYear();
        return true;
    };
    dialogs.EditDayParts = [](std::array<uint8_t, CAudioFileHeader::kDayPartHours>& flags) {
        CDayPartsSelectionDlg dialog;
        dialog.m_hooks = CWavelogEditorDlg::ProgramUiHooks();
        for (size_t i = 0; i < flags.size(); ++i)
            dialog.m_DayPartFlags[i] = flags[i];
        if (dialog.DoModal() != IDOK)
            return false;
        // What the dialog hands back is brought to 0 or 1, so any nonzero flag is stored as 1.
        for (size_t i = 0; i < flags.size(); ++i)
            flags[i] = dialog.m_DayPartFlags[i] != 0 ? 1 : 0;
        return true;
    };
    // The output path and the throttle go both ways and are written back only on OK; the input and
    // the intro and outro times are only passed in.
    dialogs.Trim = [](const std::string& input, std::string& output, const std::string& intro,
                      const std::string& outro, int& nThrottle) {
        CTrimDlg dialog;
        dialog.m_strInputFile = input;
        dialog.m_strOutputFile = output;
        dialog.m_strIntroTime = intro;
        dialog.m_strOutroTime = outro;
        dialog.m_nThrottle = nThrottle;
        if (dialog.DoModal() != IDOK)
            return false;
        output = dialog.m_strOutputFile;
        nThrottle = dialog.m_nThrottle;
        return true;
    };
    return dialogs;
}

// An edit never narrower than a whole text of the form (every 0 a digit) in its own font: a
// layout short of room squeezes it otherwise to a few characters.
void KeepWideEnoughFor(QLineEdit* pEdit, QString form)
{
    const QFontMetrics metrics(pEdit->font());
    // In a proportional font digits can differ in width, so the widest one is measured. Where that
    // is 8, the form "00/00/0000" is measured as "88/88/8888".
    QChar widestDigit = '0';
    for (const QChar digit : QString("0123456789"))
        if (metrics.horizontalAdvance(digit) > metrics.horizontalAdvance(widestDigit))
            widestDigit = digit;
    form.replace('0', widestDigit);
    // The room the edit keeps around its text, as its own size hint counts it.
    const QMargins margins = pEdit->textMargins() + pEdit->contentsMargins();
    const QSize text(metrics.horizontalAdvance(form) + 2 * 2 + margins.left() + margins.right(), metrics.height());
    QStyleOptionFrame option;
    option.initFrom(pEdit);
    option.lineWidth = pEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, pEdit);
    // The style adds its frame around the text size, so the minimum covers the whole widget and
    // not just the characters.
    pEdit->setMinimumWidth(pEdit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, pEdit).width());
}

// These lists are proposals: AddCombo makes its boxes editable, so a stored value outside the list
// is still shown and read back.
const std::vector<std::string> kOutroFades = {"None", "Fade Down", "Talk over next cart", "EOM"};
const std::vector<std::string> kIntroFades = {"None", "Fade up", "Talk over previous cart"};
} // namespace

// Holds a function rather than a value: each constructor calls it, so each editor starts with the
// settings as they are at that moment. Until the program assigns its own, it gives default
// settings.
std::function<WAVELOG_EDITOR_SETTINGS()>& CWavelogEditorDlg::ProgramSettings()
{
    static std::function<WAVELOG_EDITOR_SETTINGS()> settings = [] { return WAVELOG_EDITOR_SETTINGS(); };
    return settings;
}

// The constructor hands these to HooksWithMessages by value, so filling in the missing message
// hooks does not change this shared object.
WAVELOG_EDITOR_HOOKS& CWavelogEditorDlg::ProgramHooks()
{
    static WAVELOG_EDITOR_HOOKS hooks;
    return hooks;
}

WAVELOG_EDITOR_DIALOGS& CWavelogEditorDlg::ProgramDialogs()
{
    static WAVELOG_EDITOR_DIALOGS dialogs = DefaultDialogs();
    return dialogs;
}

// One object for all editors of the run. The kept clipboard text lives here, which is how it
// outlasts a single dialog.
WAVELOG_EDITOR_SHARED& CWavelogEditorDlg::ProgramShared()
{
    static WAVELOG_EDITOR_SHARED shared;
    return shared;
}

CUiHooks& CWavelogEditorDlg::ProgramUiHooks()
{
    static CUiHooks hooks = CUiHooks::Default();
    return hooks;
}

CWavelogEditorDlg::CWavelogEditorDlg(QWidget* pParent, const std::string& path)
    : QDialog(pParent),
      CWavelogEditor(path, ProgramSettings()(), HooksWithMessages(ProgramHooks(), ProgramUiHooks()),
                     ProgramShared()),
      m_dialogs(ProgramDialogs()),
      m_ui(ProgramUiHooks())
{
    setWindowTitle("Media Log Editor");
    // The rows come first because the lines below use the preview button and the two set-time
    // buttons that BuildRows creates.
    BuildRows();
    if (m_dialogs.MakePreviewChannel)
        m_pPreview = m_dialogs.MakePreviewChannel();
    if (m_pPreview)
        m_pPreview->SetOwnerWindow(this);
    // Previewing needs both a channel and at least one output device; without them the button
    // stays disabled.
    m_pPreviewButton->setEnabled(m_pPreview && !m_pPreview->GetOutputDevices().empty());
    ShowPreviewState(false);
}

// Covers ways of closing that pass through neither OnSave nor OnCancel, so the channel does not go
// on playing for a window that is gone.
CWavelogEditorDlg::~CWavelogEditorDlg()
{
    StopPreview();
}

// Layout.

void CWavelogEditorDlg::AddRow(int nRow, std::vector<QWidget*> controls)
{
    Row& row = m_rows[static_cast<size_t>(nRow)];
    const QString label = ToQ(Settings().strLabel[static_cast<size_t>(nRow)]);
    row.pLabel = new QLabel(label, this);
    // These three rows show read-only paths and names, so they get a label but no use box, and
    // row.pUse must be tested before use elsewhere.
    if (nRow != kRowFilename && nRow != kRowSourcePath && nRow != kRowDestinationPath)
    {
        // The use box sits where the label is and carries the same text.
        row.pUse = new QCheckBox(label, this);
        row.pUse->setToolTip(nRow == kRowDayParts ? label : "Enable " + label);
        // The clicked signal comes from the user and not from setChecked, so RefreshFieldStates
        // can set the box without calling itself again through this handler.
        connect(row.pUse, &QCheckBox::clicked, this, [this, nRow](bool bChecked) {
            m_bUse[static_cast<size_t>(nRow)] = bChecked;
            RefreshFieldStates();
        });
    }
    row.controls = std::move(controls);
}

// Creates an edit and binds it to one string member; the pair in m_edits is what ShowFields and
// ReadFields walk. A length of 0 or less sets no limit. The caller still has to place the edit in
// a row.
QLineEdit* CWavelogEditorDlg::AddEdit(int nRow, std::string CWavelogEditor::*field, int nMaxLength)
{
    auto* pEdit = new QLineEdit(this);
    if (nMaxLength > 0)
        pEdit->setMaxLength(nMaxLength);
    // ShowFields may raise the edit's own maximum for a long stored value, so the intended limit
    // is kept here to be restored from.
    pEdit->setProperty(kTypingLimit, nMaxLength);
    m_edits.emplace_back(pEdit, field);
    (void)nRow;
    return pEdit;
}

// Binds an editable box to a string member. What is stored is the text in the box, not the
// position in the list.
QComboBox* CWavelogEditorDlg::AddCombo(int nRow, std::string CWavelogEditor::*field,
                                       const std::vector<std::string>& items)
{
    auto* pCombo = new QComboBox(this);
    pCombo->setEditable(true);
    for (const std::string& item : items)
        pCombo->addItem(ToQ(item));
    m_combos.emplace_back(pCombo, field);
    (void)nRow;
    return pCombo;
}

QPushButton* CWavelogEditorDlg::AddButton(const QString& text, const std::function<void()>& action)
{
    auto* pButton = new QPushButton(text, this);
    // Push buttons in a QDialog are auto-default, so Enter would press the one with the focus.
    // Switching that off leaves Enter to Save, the default button.
    pButton->setAutoDefault(false);
    connect(pButton, &QPushButton::clicked, this, action);
    return pButton;
}

void CWavelogEditorDlg::BuildRows()
{
    const WAVELOG_EDITOR_SETTINGS& settings = Settings();
    // Makes the small button that pastes one saved value. The fields are read first so that text
    // typed in other rows survives the ShowFields that follows.
    auto pasteOne = [this](WavelogSavedValue nValue) {
        return AddButton("PL", [this, nValue] {
            ReadFields();
            PasteLastValue(nValue);
            ShowFields();
        });
    };
    // With bSkipEmpty, {"News", ""} gives just "News"; without it the empty name stays as a
    // choice. "None" is added when the given list itself is empty, not when skipping has emptied
    // it.
    auto nameList = [](const std::vector<std::string>& names, bool bSkipEmpty) {
        std::vector<std::string> items;
        for (const std::string& name : names)
            if (!bSkipEmpty || !name.empty())
                items.push_back(name);
        if (names.empty())
            items.push_back("None");
        return items;
    };

    QLineEdit* pFileName = AddEdit(kRowFilename, &CWavelogEditor::m_strFileName);
    pFileName->setReadOnly(true);
    AddRow(kRowFilename, {pFileName});
    // The timer's firing is the delay having passed, whatever the clock reads by then.
    m_pCategoryTimer = new QTimer(this);
    m_pCategoryTimer->setSingleShot(true);
    m_pCategoryTimer->setInterval(kCategoryDelayMs);
    connect(m_pCategoryTimer, &QTimer::timeout, this,
            [this] { OnCategoryTick(m_nCategoryChosenAt + kCategoryDelayMs); });
    QComboBox* pCategory = AddCombo(kRowCategory, &CWavelogEditor::m_strCategory, nameList(settings.categories, true));
    // The activated signal reports a choice by the user, so the text ShowFields puts in the box
    // does not start the category delay.
    connect(pCategory, &QComboBox::activated, this, &CWavelogEditorDlg::OnCategoryChanged);
    AddRow(kRowCategory, {pCategory, pasteOne(kSavedCategory)});
    AddRow(kRowStatus, {AddCombo(kRowStatus, &CWavelogEditor::m_strStatus, nameList(settings.statuses, false)),
                        pasteOne(kSavedStatus)});
    AddRow(kRowDescription, {AddEdit(kRowDescription, &CWavelogEditor::m_strDescription), pasteOne(kSavedDescription)});
    AddRow(kRowOutcue, {AddEdit(kRowOutcue, &CWavelogEditor::m_strOutcue), pasteOne(kSavedOutcue)});
    AddRow(kRowArtist, {AddEdit(kRowArtist, &CWavelogEditor::m_strArtist), pasteOne(kSavedArtist)});
    AddRow(kRowAlbum, {AddEdit(kRowAlbum, &CWavelogEditor::m_strAlbum), pasteOne(kSavedAlbum)});
    AddRow(kRowYear, {AddEdit(kRowYear, &CWavelogEditor::m_strYear), pasteOne(kSavedYear)});
    AddRow(kRowIsrc, {AddEdit(kRowIsrc, &CWavelogEditor::m_strIsrc), pasteOne(kSavedIsrc)});
    // The limits 10 and 8 fit the forms "00/00/0000" and "00:00:00" used for the widths below.
    AddRow(kRowStart, {AddEdit(kRowStart, &CWavelogEditor::m_strStartDate, 10),
                       AddEdit(kRowStart, &CWavelogEditor::m_strStartTime, 8), AddButton("&Reset Start", [this] {
                           ReadFields();
                           ResetStart();
                           ShowFields();
                       }),
                       AddButton("Pick Start Date", [this] { OnPickDate(true); }), pasteOne(kSavedStart)});
    AddRow(kRowStop, {AddEdit(kRowStop, &CWavelogEditor::m_strStopDate, 10),
                      AddEdit(kRowStop, &CWavelogEditor::m_strStopTime, 8), AddButton("R&eset Stop", [this] {
                          ReadFields();
                          ResetStop();
                          ShowFields();
                      }),
                      AddButton("Pick Stop Date", [this] { OnPickDate(false); }), pasteOne(kSavedStop)});
    // Relies on the order given to AddRow above: control 0 is the date edit and control 1 the time
    // edit. Putting another widget first would make the casts wrong.
    for (int nRow : {kRowStart, kRowStop})
    {
        const std::vector<QWidget*>& controls = m_rows[static_cast<size_t>(nRow)].controls;
        controls[0]->setToolTip("Enter in the format mm/dd/yyyy");
        KeepWideEnoughFor(static_cast<QLineEdit*>(controls[0]), "00/00/0000");
        KeepWideEnoughFor(static_cast<QLineEdit*>(controls[1]), "00:00:00");
    }
    AddRow(kRowDayParts, {AddButton("&Day Parts", [this] { OnDayParts(); })});
    AddRow(kRowLastPlayed, {AddEdit(kRowLastPlayed, &CWavelogEditor::m_strLastPlayed)});
    AddRow(kRowTimesPlayed, {AddEdit(kRowTimesPlayed, &CWavelogEditor::m_strTimesPlayed)});
    AddRow(kRowSavedBy, {AddEdit(kRowSavedBy, &CWavelogEditor::m_strSavedBy, 8)});
    // This edit is not in m_edits because its text is committed when editing ends; ShowFields and
    // ReadFields handle it by name.
    m_pPlayFromEnd = new QLineEdit(this);
    connect(m_pPlayFromEnd, &QLineEdit::editingFinished, this, &CWavelogEditorDlg::OnPlayFromEndEdited);
    // The two set-time buttons are kept as members because ShowPreviewState enables them by the
    // state of the preview, on top of the state of their rows.
    m_pSetOutro = AddButton("Set &Outro Time", [this] { OnSetOutroTime(); });
    m_pSetIntro = AddButton("Set &Intro Time", [this] { OnSetIntroTime(); });
    AddRow(kRowOutroTime, {AddEdit(kRowOutroTime, &CWavelogEditor::m_strOutroTime, 4), m_pSetOutro,
                           AddButton("Play From E&nd", [this] { OnPlayFromEnd(); }), m_pPlayFromEnd});
    AddRow(kRowIntroTime, {AddEdit(kRowIntroTime, &CWavelogEditor::m_strIntroTime, 4), m_pSetIntro,
                           AddButton("&Trim", [this] { OnTrim(); })});
    AddRow(kRowOutroFade, {AddCombo(kRowOutroFade, &CWavelogEditor::m_strOutroFade, kOutroFades),
                           pasteOne(kSavedOutroFade)});
    AddRow(kRowIntroFade, {AddCombo(kRowIntroFade, &CWavelogEditor::m_strIntroFade, kIntroFades),
                           pasteOne(kSavedIntroFade)});
    AddRow(kRowIsci, {AddEdit(kRowIsci, &CWavelogEditor::m_strIsci, kMaxIsciLength), pasteOne(kSavedIsci)});
    // A multi-line widget cannot go into m_edits, which holds line edits, so ShowFields and
    // ReadFields treat it separately and convert its line breaks.
    m_pTag1 = new QPlainTextEdit(this);
    AddRow(kRowTag1, {m_pTag1, AddButton("URL", [this] { OnHyperlink(); }), pasteOne(kSavedTag1)});
    AddRow(kRowSegments, {AddButton("Se&gments", [this] {
               if (m_dialogs.EditSegments)
                   m_dialogs.EditSegments(m_pHeader);
           })});
    QLineEdit* pSource = AddEdit(kRowSourcePath, &CWavelogEditor::m_strSourcePath);
    pSource->setReadOnly(true);
    AddRow(kRowSourcePath, {pSource});
    QLineEdit* pDestination = AddEdit(kRowDestinationPath, &CWavelogEditor::m_strDestinationPath);
    pDestination->setReadOnly(true);
    AddRow(kRowDestinationPath, {pDestination});

    auto* pGrid = new QGridLayout;
    // Label and use box share one grid cell. That works because RefreshFieldStates shows at most
    // one of them.
    for (int nRow = 0; nRow < kWavelogEditorRows; ++nRow)
    {
        const Row& row = m_rows[static_cast<size_t>(nRow)];
        pGrid->addWidget(row.pLabel, nRow, 0);
        if (row.pUse)
            pGrid->addWidget(row.pUse, nRow, 0);
        auto* pControls = new QHBoxLayout;
        for (QWidget* pControl : row.controls)
            pControls->addWidget(pControl);
        pGrid->addLayout(pControls, nRow, 1);
    }

    // The file's own times, beside their fixed texts.
    m_pCreated = new QLabel(this);
    m_pModified = new QLabel(this);
    auto* pTimes = new QHBoxLayout;
    pTimes->addWidget(new QLabel("Creation Date:", this));
    pTimes->addWidget(m_pCreated);
    pTimes->addWidget(new QLabel("Modiification Date:", this));
    pTimes->addWidget(m_pModified);

    QPushButton* pSave = AddButton("&Save Changes", [this] { OnSave(); });
    pSave->setDefault(true);
    auto* pButtons = new QHBoxLayout;
    pButtons->addWidget(pSave);
    pButtons->addWidget(AddButton("&Cancel", [this] { OnCancel(); }));
    pButtons->addWidget(AddButton("&Help", [this] {
        if (m_ui.ShowHelpTopic)
            m_ui.ShowHelpTopic("WaveLogInfo");
    }));
    m_pPreviewButton = AddButton("&Preview", [this] { OnPreview(); });
    pButtons->addWidget(m_pPreviewButton);
    pButtons->addWidget(AddButton("Paste &Last", [this] { OnPasteLast(); }));

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pGrid);
    pLayout->addLayout(pTimes);
    pLayout->addLayout(pButtons);
}

// Running.

int CWavelogEditorDlg::DoModal()
{
    // Open may settle the matter without the form: done gives IDOK, cancelled or failed gives
    // IDCANCEL. Only kOpenShow goes on to the window.
    switch (Open())
    {
    case kOpenDoneOk:
        return IDOK;
    case kOpenCancel:
    case kOpenFailed:
        return IDCANCEL;
    case kOpenShow:
        break;
    }
    setWindowTitle(ToQ("Media Log Editor [" + m_strPath + "]"));
    RestoreClipboard();
    ShowFields();
    RefreshFieldStates();
    // Set before the loop runs, so a window closed without OnSave or OnCancel counts as cancelled.
    // The return value of exec is not used.
    m_nResult = IDCANCEL;
    exec();
    return m_nResult;
}

void CWavelogEditorDlg::RefreshFieldStates()
{
    for (int nRow = 0; nRow < kWavelogEditorRows; ++nRow)
    {
        const Row& row = m_rows[static_cast<size_t>(nRow)];
        const bool bShown = IsRowShown(nRow);
        const bool bUseBox = IsUseBoxShown(nRow);
        row.pLabel->setVisible(bShown && !bUseBox);
        if (row.pUse)
        {
            row.pUse->setVisible(bUseBox);
            // The box follows m_bUse, so code that changes the flag has to call this method for
            // the box to show it.
            row.pUse->setChecked(m_bUse[static_cast<size_t>(nRow)]);
        }
        for (QWidget* pControl : row.controls)
        {
            pControl->setVisible(bShown);
            pControl->setEnabled(IsRowEnabled(nRow));
        }
    }
    // Has to come after the loop, which has just enabled Set Intro and Set Outro along with their
    // rows; this call limits them to a running preview again.
    ShowPreviewState(false);
}

void CWavelogEditorDlg::ShowFields()
{
    for (const auto& [pEdit, field] : m_edits)
    {
        // A length limit holds for typing only: a longer stored value is shown and saved whole,
        // where the edit would otherwise cut it.
        const QString text = ToQ(this->*field);
        const int nTypingLimit = pEdit->property(kTypingLimit).toInt();
        // With a typing limit of 4 and a stored text of 6 characters the maximum becomes 6. When a
        // later call shows a text of 2, it goes back to 4.
        if (nTypingLimit > 0)
            pEdit->setMaxLength(std::max(nTypingLimit, static_cast<int>(text.size())));
        pEdit->setText(text);
    }
    for (const auto& [pCombo, field] : m_combos)
        pCombo->setEditText(ToQ(this->*field));
    QString tag1 = ToQ(m_strTag1);
    tag1.replace("\r\n", "\n");
    m_pTag1->setPlainText(tag1);
    m_pPlayFromEnd->setText(ToQ(m_strPlayFromEnd));
    m_pCreated->setText(ToQ(m_strCreated));
    m_pModified->setText(ToQ(m_strModified));
}

// Overwrites the bound members with what the widgets show. A member changed by the editor must
// therefore be shown with ShowFields before the next read, or the old widget text replaces it.
void CWavelogEditorDlg::ReadFields()
{
    for (const auto& [pEdit, field] : m_edits)
        this->*field = pEdit->text().toStdString();
    for (const auto& [pCombo, field] : m_combos)
        this->*field = pCombo->currentText().toStdString();
    // The edit's own line breaks are LF; the header keeps CR LF as "<BR>" either way.
    m_strTag1 = m_pTag1->toPlainText().toStdString();
    m_strPlayFromEnd = m_pPlayFromEnd->text().toStdString();
}

void CWavelogEditorDlg::OnSave()
{
    ReadFields();
    KeepClipboard();
    // The preview plays from m_strPath, so the channel lets go of that file before Save starts.
    StopPreview();
    const SaveResult result = Save();
    ShowFields();
    // A refused save keeps the form open with the fields as Save left them, so the user can
    // correct them and try again.
    if (result == kSaveRefused)
        return;
    // Only kSaveDone reports IDOK. Any other result that gets this far closes the form as
    // cancelled.
    m_nResult = result == kSaveDone ? IDOK : IDCANCEL;
    done(m_nResult);
}

// The widgets are not read here, so text typed since the last read never reaches the members.
// Copied text is still kept for the next editor.
void CWavelogEditorDlg::OnCancel()
{
    KeepClipboard();
    StopPreview();
    m_nResult = IDCANCEL;
    done(m_nResult);
}

void CWavelogEditorDlg::OnPasteLast()
{
    ReadFields();
    PasteLast();
    ShowFields();
}

void CWavelogEditorDlg::OnPickDate(bool bStart)
{
    ReadFields();
    int month = 0, day = 0, year = 0;
    // DateToPick supplies the date the dialog starts from; if it returns false, no dialog is
    // opened.
    if (!DateToPick(bStart, month, day, year) || !m_dialogs.PickDate)
        return;
    if (m_dialogs.PickDate(bStart ? "Select the Start Date:" : "Select the Stop Date:", month, day, year))
        SetPickedDate(bStart, month, day, year);
    ShowFields();
}

// The dialog works on a copy, so cancelling leaves the editor's flags untouched even if the dialog
// has changed its own. No text fields need reading because the flags have no widget in the form.
void CWavelogEditorDlg::OnDayParts()
{
    auto& flags = DayPartsToEdit();
    std::array<uint8_t, CAudioFileHeader::kDayPartHours> copy = flags;
    if (m_dialogs.EditDayParts && m_dialogs.EditDayParts(copy))
        for (size_t i = 0; i < copy.size(); ++i)
            flags[i] = copy[i] != 0 ? 1 : 0;
}

void CWavelogEditorDlg::OnTrim()
{
    // The dialog receives the intro and outro times as they stand in the form, including ones
    // typed but not yet saved.
    ReadFields();
    const std::string trimmer = FindTrimmer(QCoreApplication::applicationDirPath().toStdString());
    if (trimmer.empty() || !m_dialogs.Trim)
        return;
    // The output starts out as the cut's own path, and the dialog may change it. The throttle
    // starts from the settings, and the chosen value goes to this trimmer run without being
    // written back to them.
    std::string output = m_strPath;
    int nThrottle = Settings().nTrimThrottle;
    if (m_dialogs.Trim(m_strPath, output, m_strIntroTime, m_strOutroTime, nThrottle))
        StartTrimmer(trimmer, m_strPath, output, nThrottle);
}

void CWavelogEditorDlg::OnHyperlink()
{
    if (!m_dialogs.EditHyperlink)
        return;
    QTextCursor cursor = m_pTag1->textCursor();
    std::string text = cursor.selectedText().toStdString();
    std::string address;
    if (!m_dialogs.EditHyperlink(address, text))
        return;
    const QString link = ToQ(BuildHyperlink(address, text));
    // The link replaces the selected text and is then selected itself. For a selection starting at
    // 3 and a link of 10 characters, the new selection runs from 3 to 13.
    if (cursor.hasSelection())
    {
        const int start = cursor.selectionStart();
        cursor.insertText(link);
        cursor.setPosition(start);
        cursor.setPosition(start + static_cast<int>(link.size()), QTextCursor::KeepAnchor);
        m_pTag1->setTextCursor(cursor);
    }
    else
    {
        // Without a selection the link goes to the end of the text, wherever the caret is.
        m_pTag1->setPlainText(m_pTag1->toPlainText() + link);
    }
}

void CWavelogEditorDlg::OnCategoryChanged()
{
    if (!Settings().bZeviMasterEnable)
        return;
    // The one time stamp goes both to the editor and, with the delay added, to the timer's tick,
    // so the two agree on when the choice was made.
    m_nCategoryChosenAt = GetTickCount64Ms();
    OnCategoryChosen(m_nCategoryChosenAt);
    // Starting a running timer begins its interval again, so several quick choices lead to one
    // tick, counted from the last of them.
    m_pCategoryTimer->start();
}

void CWavelogEditorDlg::OnCategoryTick(uint64_t now)
{
    ReadFields();
    // The widgets are rewritten only if the editor reports true. Otherwise setting their text
    // would move the caret under a user who is typing.
    if (OnCategoryTimer(now))
        ShowFields();
}

// Reads just this one field, lets the editor commit it, and shows the text as the commit left it.
void CWavelogEditorDlg::OnPlayFromEndEdited()
{
    m_strPlayFromEnd = m_pPlayFromEnd->text().toStdString();
    CommitPlayFromEndText();
    m_pPlayFromEnd->setText(ToQ(m_strPlayFromEnd));
}

// The clipboard text outlives the editor for the rest of the run, in memory only: what a user
// copied may be private and has no place in a settings file.
void CWavelogEditorDlg::KeepClipboard()
{
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard does not erase the text kept from an earlier editor.
    if (!text.isEmpty())
        ProgramShared().strClipboard = text.toStdString();
}

void CWavelogEditorDlg::RestoreClipboard()
{
    const std::string& kept = ProgramShared().strClipboard;
    // Text already on the clipboard has priority, so something copied in the meantime is not
    // overwritten by the kept text.
    if (!kept.empty() && QGuiApplication::clipboard()->text().isEmpty())
        QGuiApplication::clipboard()->setText(ToQ(kept));
}

// Preview.

void CWavelogEditorDlg::PostAudioMessage(unsigned nMessage, int nIdentifier)
{
    // The queued call runs in the dialog's own thread from its event loop, where widgets may be
    // touched, and the poster does not wait for it. With the dialog as context object, a call
    // still pending when the dialog is destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [this, nMessage, nIdentifier] { OnAudioMessage(nMessage, nIdentifier); }, Qt::QueuedConnection);
}

void CWavelogEditorDlg::OnAudioMessage(unsigned nMessage, int nIdentifier)
{
    // Passes over messages meant for another channel number and ones that arrive when there is no
    // preview channel.
    if (!m_pPreview || nIdentifier != kPreviewId)
        return;
    // An out-buffer message asks for more sound. The in-buffer message, despite its name, is
    // handled here as the end of the preview: the channel is ejected and the buttons go back.
    if (nMessage == WM_AUDIO_FILL_OUT_BUF)
        m_pPreview->AudioOutFillBuffers(CAudioObject::kRequestRefill);
    else if (nMessage == WM_AUDIO_FILL_IN_BUF)
    {
        StopPreview();
        ShowPreviewState(false);
    }
}

// May be called at any time, also with no channel or nothing playing, as OnSave and OnCancel do.
void CWavelogEditorDlg::StopPreview()
{
    if (m_pPreview)
    {
        m_pPreview->Stop();
        m_pPreview->Eject();
    }
    m_bPreviewing = false;
}

void CWavelogEditorDlg::ShowPreviewState(bool bFromEnd)
{
    // The state comes from the channel and not from what the caller tried, so a start that failed
    // shows as stopped.
    m_bPreviewing = m_pPreview && m_pPreview->IsPlaying();
    m_pPreviewButton->setText(m_bPreviewing ? "Sto&p" : "&Preview");
    // The intro time can be taken while playing from the start, the outro time while playing from
    // the end, so at most one of the two buttons is enabled.
    m_pSetIntro->setEnabled(m_bPreviewing && !bFromEnd && IsRowEnabled(kRowIntroTime));
    m_pSetOutro->setEnabled(m_bPreviewing && bFromEnd && IsRowEnabled(kRowOutroTime));
}

// The caller must have checked that there is a channel. On failure the user has already been told
// and the channel is ejected, so callers need no message of their own.
bool CWavelogEditorDlg::OpenPreview()
{
    m_pPreview->Eject();
    if (m_pPreview->Open(m_strPath))
        return true;
    // The cause is asked of the channel before the Eject below, while it still stands at the
    // failed open.
    const bool bBadRate = FailedOnSampleRate(*m_pPreview);
    if (m_ui.MessageBoxCaptioned)
        m_ui.MessageBoxCaptioned(bBadRate ? "Can't play the file because it is the wrong sample rate."
                                          : "Unable to open audio file for playing",
                                 "Can't Play");
    m_pPreview->Eject();
    return false;
}

void CWavelogEditorDlg::OnPreview()
{
    if (!m_pPreview)
        return;
    // The folder part is cut off first, so a dot in a folder name is not taken for an extension:
    // "/a.wav/notes" is judged by "notes". Both kinds of slash count as separators.
    const size_t separator = m_strPath.find_last_of("/\\");
    if (!IsAudioExtension(ExtensionAfterLastDot(m_strPath.substr(separator == std::string::npos ? 0 : separator + 1))))
    {
        // Only a plain file goes to the shell: a program or script is never started from here.
        if (CheckForShellOpen(m_strPath) == ShellOpenCheck::Plain && m_dialogs.ShellOpen)
            m_dialogs.ShellOpen(m_strPath);
        return;
    }
    // The same button starts and stops. A file that opens but will not play is ejected at once, so
    // it is not held open.
    if (m_bPreviewing)
        StopPreview();
    else if (OpenPreview() && !m_pPreview->Play())
        m_pPreview->Eject();
    ShowPreviewState(false);
}

void CWavelogEditorDlg::OnPlayFromEnd()
{
    if (!m_pPreview)
        return;
    // PrepareToPlay receives the field's number times 1000, so 10 becomes 10000. Play is tried
    // only if that succeeded; if either fails, the channel is ejected.
    if (m_bPreviewing)
        StopPreview();
    else if (OpenPreview() && !(m_pPreview->PrepareToPlay(m_nPlayFromEnd * 1000) && m_pPreview->Play()))
        m_pPreview->Eject();
    // Passing true marks playing from the end, which is what allows Set Outro to be enabled.
    ShowPreviewState(true);
}

void CWavelogEditorDlg::OnSetIntroTime()
{
    ReadFields();
    // The flag also guards the pointer, since it is set only when a channel exists. With no
    // preview running, 0 is handed on.
    SetIntroTime(m_bPreviewing ? m_pPreview->GetPositionMs() : 0);
    ShowFields();
}

void CWavelogEditorDlg::OnSetOutroTime()
{
    ReadFields();
    // The outro is measured back from the end, so it takes the time remaining where the intro
    // takes the position.
    SetOutroTime(m_bPreviewing ? m_pPreview->GetRemainingMs() : 0);
    ShowFields();
}
