/*
 * Edits one CTextFileHeader in a dialog and gathers some extra answers for the caller. The
 * constructor builds the controls once; the first exec() runs InitDialog, which takes a SOURCES
 * snapshot from SourceProvider, fills the controls and lets ApplyVisibility decide which of them
 * show. OK runs OnOK, which checks the dates and times, sets the output members and, when
 * m_pHeader is set, copies the cleaned fields back into the caller's header. Inputs must therefore
 * be set before the first exec(), and the header must stay alive until the dialog has ended.
 */
#include "news/notepad/ui/CTextFileHeaderDlg.h"

#include "shell/app/CQVApp.h"
#include "core/CTextFileHeader.h"
#include "news/notepad/NotepadRules.h"
#include "ui/controls/CDateEdit.h"
#include "ui/dialogs/CMultipleSelectionDlg.h"
#include "ui/controls/CTimeEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fmt/printf.h>

using namespace NotepadRules;

namespace
{

// The text of a multi-line edit with every typed line break as CR LF, as the story file holds
// it; each of the two then becomes an underscore in a field.
std::string MultiLineText(const QPlainTextEdit* pEdit)
{
    // toPlainText gives each line break as a bare \n. Going byte by byte is sound for UTF-8,
    // because no byte of a multi-byte character equals \n.
    std::string text;
    for (char c : pEdit->toPlainText().toStdString())
        text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return text;
}

constexpr int kTimeCode = 7; // hours:minutes:seconds
// Three sets of decreasing strictness, used by OnOK: the slug loses the most characters, the other
// named fields lose commas and line breaks, and the user fields lose line breaks only, so a comma
// typed there is kept.
constexpr const char* kSlugCharacters = ":,/\\\"&#[]\r\n";
constexpr const char* kFieldCharacters = ",\r\n";
constexpr const char* kLineBreaks = "\r\n";

// The position of a key here is the Row value of the label it overrides, so the order must follow
// the enum: index 3, "timelabel", is kTime. The list ends at kTimesUsed, so the two publish labels
// cannot be overridden.
const char* const kOverrideKeys[] = {"sluglabel",    "wholabel",    "datelabel",          "timelabel",
                                     "categorylabel", "writerlabel", "showlabel", "nextbroadcastfilelabel",
                                     "commandlabel", "lastusedlabel", "timesusedlabel"};

// Q and S convert between the program's std::string and Qt's QString; both directions treat the
// std::string as UTF-8.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

// The default provider: copies what the dialog needs out of theApp, so that InitDialog works from
// one snapshot and never reads the labels or lists directly. The labels are listed in Row order,
// since InitDialog pairs them with m_labels by index.
CTextFileHeaderDlg::SOURCES ApplicationSources()
{
    CTextFileHeaderDlg::SOURCES sources;
    sources.labels = {theApp.m_strNotePadSlugLabel,        theApp.m_strNotePadWhoLabel,
                      theApp.m_strNotePadDateLabel,        theApp.m_strNotePadTimeLabel,
                      theApp.m_strNotePadCategoryLabel,    theApp.m_strNotePadWriterLabel,
                      theApp.m_strNotePadShowLabel,        theApp.m_strNotePadNextBroadcastLabel,
                      theApp.m_strNotePadCommandLabel,     theApp.m_strNotePadLastUsedLabel,
                      theApp.m_strNotePadTimesUsedLabel,   theApp.m_strNotePadPublishDateLabel,
                      theApp.m_strNotePadPublishTimeLabel};
    for (size_t i = 0; i < sources.userLabels.size(); ++i)
        sources.userLabels[i] = theApp.m_strUserDefinedLabels[i];
    // Stops at the shorter of the two lists. A user field without a configured list keeps an empty
    // one, and its combo can still be typed into.
    for (size_t i = 0; i < sources.webLists.size() && i < theApp.m_webUserDefinedLists.size(); ++i)
        sources.webLists[i] = theApp.m_webUserDefinedLists[i];
    const STATION_CONFIG& config = theApp.m_stationConfig;
    // The configured count is capped at kMaxStoryCategories, so a larger count in the
    // configuration does not carry the loop further into storyCategories; a zero or negative count
    // gives no categories.
    for (int i = 0; i < config.values.nStoryCategoryCount && i < kMaxStoryCategories; ++i)
        sources.categories.emplace_back(config.values.storyCategories[i].szName);
    sources.bArchiveDefault = theApp.m_iniCache.GetSystemBool("Web", "ArchiveToFileLogDefault", true, false);
    sources.bUser1EditEnable = theApp.m_bWebPublishUser1EditEnable;
    return sources;
}

} // namespace

// Returns a reference to a function-local static, so assigning to it changes the source for every
// dialog that asks afterwards, until it is assigned again. It must hold a callable: calling an
// empty std::function throws.
std::function<CTextFileHeaderDlg::SOURCES()>& CTextFileHeaderDlg::SourceProvider()
{
    static std::function<SOURCES()> provider = ApplicationSources;
    return provider;
}

// The publish time starts as the moment of construction; a caller may overwrite m_publishTime
// before InitDialog, which copies it into the publish edits. The controls exist from here on, but
// stay without labels and contents until InitDialog.
CTextFileHeaderDlg::CTextFileHeaderDlg(bool bUserLabels, QWidget* pParent)
    : QDialog(pParent), m_publishTime(std::time(nullptr)), m_bUserLabels(bUserLabels)
{
    BuildControls();
}

CTextFileHeaderDlg::~CTextFileHeaderDlg() = default;

void CTextFileHeaderDlg::BuildControls()
{
    auto* pGrid = new QGridLayout(this);
    int nRow = 0;
    // Adds one label and input line to the grid and moves nRow on. A second input goes into the
    // same cell as the first, which works because ApplyVisibility shows at most one of the two.
    // The order of the calls is the order on screen: the publish rows come after the user fields
    // although the enum has them directly after kTimesUsed.
    auto addRow = [&](Row row, QWidget* pInput, QWidget* pSecond = nullptr) {
        m_labels[row] = new QLabel(this);
        // The labels' keys ("S&lug:") go to their fields; ApplyVisibility moves the date's and
        // the time's to the edit in use.
        m_labels[row]->setBuddy(pInput);
        pGrid->addWidget(m_labels[row], nRow, 0);
        pGrid->addWidget(pInput, nRow, 1);
        if (pSecond)
            pGrid->addWidget(pSecond, nRow, 1);
        ++nRow;
    };
    addRow(kSlug, m_pSlug = new QLineEdit(this));
    addRow(kWho, m_pWho = new QLineEdit(this));
    addRow(kDate, m_pDate = new CDateEdit(this), m_pPlainDate = new QLineEdit(this));
    addRow(kTime, m_pTime = new CTimeEdit(this), m_pPlainTime = new QLineEdit(this));
    m_pCategory = new QComboBox(this);
    m_pCategory->setEditable(true);
    addRow(kCategory, m_pCategory);
    addRow(kWriter, m_pWriter = new QLineEdit(this));
    addRow(kShow, m_pShow = new QLineEdit(this));
    addRow(kNext, m_pNext = new QPlainTextEdit(this));
    addRow(kCommand, m_pCommand = new QComboBox(this));
    addRow(kLastUsed, m_pLastUsed = new QLineEdit(this));
    addRow(kTimesUsed, m_pTimesUsed = new QLineEdit(this));
    // The validator limits what can be typed, to whole numbers of at most nine digits. Text put in
    // by setText, as InitDialog does, is not filtered, so a header value of another form is still
    // shown.
    m_pTimesUsed->setValidator(new QIntValidator(0, 999999999, m_pTimesUsed));
    m_pNext->setMaximumHeight(48);

    // Nine user fields in three shapes: index 0 has a list and a free text in one cell, indexes 1
    // to 6 are combos stored one place lower, and 7 and 8 are multi-line edits. For example i = 6
    // is user 7 and lives in m_pUserCombos[5].
    for (int i = 0; i < 9; ++i)
    {
        m_userLabels[i] = new QLabel(this);
        pGrid->addWidget(m_userLabels[i], nRow, 0);
        if (i == 0)
        {
            m_pUser1 = new QComboBox(this);
            m_pUser1->setEditable(true);
            // No buddy is set for User 1 here, as the input in use depends on the Edit Enable box;
            // ApplyVisibility sets it.
            m_pUser1Text = new QLineEdit(this);
            pGrid->addWidget(m_pUser1, nRow, 1);
            pGrid->addWidget(m_pUser1Text, nRow, 1);
            m_pMultiSelect = new QPushButton("Multi-Select", this);
            m_pEditEnable = new QCheckBox("&Edit Enable", this);
            pGrid->addWidget(m_pMultiSelect, nRow, 2);
            pGrid->addWidget(m_pEditEnable, nRow, 3);
        }
        else if (i < 7)
        {
            m_pUserCombos[i - 1] = new QComboBox(this);
            m_pUserCombos[i - 1]->setEditable(true);
            m_userLabels[i]->setBuddy(m_pUserCombos[i - 1]);
            pGrid->addWidget(m_pUserCombos[i - 1], nRow, 1);
        }
        else
        {
            auto* pEdit = new QPlainTextEdit(this);
            pEdit->setMaximumHeight(48);
            (i == 7 ? m_pUser8 : m_pUser9) = pEdit;
            m_userLabels[i]->setBuddy(pEdit);
            pGrid->addWidget(pEdit, nRow, 1);
        }
        ++nRow;
    }
    addRow(kPublishDate, m_pPublishDate = new CDateEdit(this));
    addRow(kPublishTime, m_pPublishTime = new CTimeEdit(this));
    m_pArchive = new QCheckBox("&Archive to filelog", this);
    m_pRotation = new QCheckBox("Save As &RPL Rotation File For Automation", this);
    m_pRotationProgram = new QCheckBox("Save As SR&P Super Rotator File For Automation", this);
    pGrid->addWidget(m_pArchive, nRow++, 1);
    pGrid->addWidget(m_pRotation, nRow++, 1);
    pGrid->addWidget(m_pRotationProgram, nRow++, 1);
    auto* pButtons = new QDialogButtonBox(this);
    pButtons->addButton("&OK", QDialogButtonBox::AcceptRole);
    pButtons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    // Spans four columns because the User 1 row reaches column 3 with its button and check box.
    pGrid->addWidget(pButtons, nRow, 0, 1, 4);

    // The dialog closes only when OnOK agrees; a refused OK leaves it open with everything typed
    // still in place.
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] {
        if (OnOK())
            accept();
    });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pHelp, &QPushButton::clicked, this, [] { theApp.ShowHelpTopic("TextFileHeaderDlg"); });
    connect(m_pEditEnable, &QCheckBox::toggled, this, &CTextFileHeaderDlg::OnEditEnable);
    connect(m_pMultiSelect, &QPushButton::clicked, this, &CTextFileHeaderDlg::OnMultiSelect);
    // The two rotation boxes exclude each other, yet both may be off. Unticking the other box
    // fires its own toggled signal with false, which does nothing, so the two handlers cannot
    // chase each other.
    connect(m_pRotation, &QCheckBox::toggled, this, [this](bool bOn) {
        if (bOn)
            m_pRotationProgram->setChecked(false);
    });
    connect(m_pRotationProgram, &QCheckBox::toggled, this, [this](bool bOn) {
        if (bOn)
            m_pRotation->setChecked(false);
    });
}

// Fills the controls only if nobody has done so yet. A caller may thus call InitDialog itself,
// adjust a control such as ArchiveBox, and then call exec() without losing the change; a second
// exec() shows what the controls held last.
int CTextFileHeaderDlg::exec()
{
    if (!m_bInitialised)
        InitDialog();
    return QDialog::exec();
}

void CTextFileHeaderDlg::InitDialog()
{
    m_bInitialised = true;
    const SOURCES sources = SourceProvider()();
    CTextFileHeader blank;
    // Without a header the controls are filled from a blank one, and OnOK later has nowhere to
    // write the fields back.
    CTextFileHeader& header = m_pHeader ? *m_pHeader : blank;
    m_pSlug->setText(Q(header.Slug));
    m_pWho->setText(Q(header.Who));
    m_pWriter->setText(Q(header.Writer));
    m_pShow->setText(Q(header.Show));
    m_pNext->setPlainText(Q(header.NextBroadcastFile));
    m_pTimesUsed->setText(Q(header.TimesUsed));
    m_pLastUsed->setText(Q(header.LastUsed));

    // Labels, then the caller's overrides.
    for (size_t i = 0; i < m_labels.size(); ++i)
        m_labels[i]->setText(Q(sources.labels[i]));
    // Without user labels each gets a single space. The overrides below run afterwards, so the
    // caller can still name such a field.
    for (size_t i = 0; i < m_userLabels.size(); ++i)
        m_userLabels[i]->setText(m_bUserLabels ? Q(sources.userLabels[i]) : QString(" "));
    // Keys are compared exactly, including case, and one that matches nothing is ignored. This
    // must run before ApplyVisibility, which judges the final label texts: an override can
    // therefore hide a row as well as rename it.
    for (const auto& [key, value] : ParseLabelOverrides(m_strLabelOverrides))
    {
        for (size_t i = 0; i < std::size(kOverrideKeys); ++i)
            if (key == kOverrideKeys[i])
                m_labels[i]->setText(Q(value));
        // User keys count from 1 while the array counts from 0: i = 0 matches "user1label" and i =
        // 8 matches "user9label".
        for (int i = 0; i < 9; ++i)
            if (key == fmt::format("user{}label", i + 1))
                m_userLabels[i]->setText(Q(value));
    }

    // Date and time: a field that does not parse shows today and now.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. The values are set
    // again when parsing fails, because a failed parse may already have changed some of them.
    int nYear = local.tm_year + 1900, nMonth = local.tm_mon + 1, nDay = local.tm_mday;
    if (!ParseHeaderDate(header.Date, nYear, nMonth, nDay))
        nYear = local.tm_year + 1900, nMonth = local.tm_mon + 1, nDay = local.tm_mday;
    // The masked and the plain edit are both filled from the same numbers, so either can be the
    // one in use. The plain text takes the fixed form too: year 2024, month 3, day 5 becomes
    // "03/05/2024".
    m_pDate->SetDate(COleDateTime(nYear, nMonth, nDay, 0, 0, 0));
    m_pPlainDate->setText(Q(fmt::sprintf("%02d/%02d/%04d", nMonth, nDay, nYear)));
    int nHour = local.tm_hour, nMinute = local.tm_min, nSecond = local.tm_sec;
    if (!ParseHeaderTime(header.Time, nHour, nMinute, nSecond))
        nHour = local.tm_hour, nMinute = local.tm_min, nSecond = local.tm_sec;
    m_pTime->SetTime(nHour, nMinute, nSecond, 0, kTimeCode);
    m_pPlainTime->setText(Q(fmt::sprintf("%02d:%02d:%02d", nHour, nMinute, nSecond)));

    std::tm publish{};
    localtime_r(&m_publishTime, &publish);
    m_pPublishDate->SetDate(COleDateTime(publish.tm_year + 1900, publish.tm_mon + 1, publish.tm_mday, 0, 0, 0));
    m_pPublishTime->SetTime(publish.tm_hour, publish.tm_min, publish.tm_sec, 0, kTimeCode);

    m_pCategory->clear();
    for (const std::string& category : sources.categories)
        m_pCategory->addItem(Q(category));
    // Sorting comes before the default is chosen: a header without a category gets the first entry
    // in sorted order, or stays empty when the station has no categories.
    m_pCategory->model()->sort(0);
    m_pCategory->setEditText(header.Category.empty() && m_pCategory->count() ? m_pCategory->itemText(0)
                                                                              : Q(header.Category));
    m_pCommand->clear();
    for (const char* command : {"Add", "Replace", "Delete", "Replace Text Only", "Add Unique"})
        m_pCommand->addItem(command);
    // The command is not part of the header, so each filling starts at "Add".
    m_pCommand->setCurrentIndex(0);

    m_pUser1->clear();
    for (const std::string& item : sources.webLists[0])
        m_pUser1->addItem(Q(item));
    // The text is set after the items, because adding the first item to an empty combo makes it
    // current and puts it in the edit. The other way round, an empty header field would turn into
    // the first entry of its list.
    m_pUser1->setEditText(Q(header.User[0]));
    m_pUser1Text->setText(Q(header.User[0]));
    // List 0 belongs to User 1, so combo i takes list i + 1 and header field i + 1: i = 0 is User
    // 2.
    for (int i = 0; i < 6; ++i)
    {
        m_pUserCombos[i]->clear();
        for (const std::string& item : sources.webLists[i + 1])
            m_pUserCombos[i]->addItem(Q(item));
        m_pUserCombos[i]->setEditText(Q(header.User[i + 1]));
    }
    m_pUser8->setPlainText(Q(header.User[7]));
    m_pUser9->setPlainText(Q(header.User[8]));

    m_pArchive->setChecked(sources.bArchiveDefault);
    // Signals are held back so that OnEditEnable does not run: it would write the setting back to
    // the application and copy text between the two User 1 inputs. ApplyVisibility is called
    // directly below instead.
    m_pEditEnable->blockSignals(true);
    m_pEditEnable->setChecked(sources.bUser1EditEnable);
    m_pEditEnable->blockSignals(false);
    ApplyVisibility();
    // Kept apart from the header because OnOK overwrites the header's slug; the caller can compare
    // the two afterwards to see a rename.
    m_strSlugAtOpening = header.Slug;

    const bool bEnabled = !m_bReadOnly;
    for (QWidget* pWidget : std::initializer_list<QWidget*>{m_pSlug, m_pWho, m_pDate, m_pPlainDate, m_pTime,
                                                          m_pPlainTime, m_pCategory, m_pWriter, m_pShow, m_pNext,
                                                          m_pCommand, m_pTimesUsed, m_pLastUsed, m_pUser1,
                                                          m_pMultiSelect, m_pUser8, m_pUser9})
        pWidget->setEnabled(bEnabled);
    for (QComboBox* pCombo : m_pUserCombos)
        pCombo->setEnabled(bEnabled);
    // Has to follow the loop above, which would otherwise enable the slug again.
    if (m_bSlugLocked)
        m_pSlug->setEnabled(false);
    setWindowTitle(m_strTitlePrefix.empty() ? QString("Text File Header") : Q(m_strTitlePrefix + " - Text File Header"));
}

// Works out what is shown from the label texts, the caller's flags and the Edit Enable box. It
// keeps nothing of its own, so it can be called again whenever one of these changes, as
// OnEditEnable does.
void CTextFileHeaderDlg::ApplyVisibility()
{
    auto shown = [this](Row row) { return !IsHiddenLabel(S(m_labels[row]->text())); };
    m_pDate->setVisible(m_bMaskedDate && shown(kDate));
    m_pPlainDate->setVisible(!m_bMaskedDate && shown(kDate));
    m_pTime->setVisible(m_bMaskedTime && shown(kTime));
    m_pPlainTime->setVisible(!m_bMaskedTime && shown(kTime));
    m_pSlug->setVisible(shown(kSlug));
    m_pWho->setVisible(shown(kWho));
    m_pCategory->setVisible(shown(kCategory));
    m_pWriter->setVisible(shown(kWriter));
    m_pShow->setVisible(shown(kShow));
    m_pNext->setVisible(shown(kNext));
    m_pLastUsed->setVisible(shown(kLastUsed));
    m_pTimesUsed->setVisible(shown(kTimesUsed));
    m_labels[kDate]->setBuddy(m_bMaskedDate ? static_cast<QWidget*>(m_pDate) : m_pPlainDate);
    m_labels[kTime]->setBuddy(m_bMaskedTime ? static_cast<QWidget*>(m_pTime) : m_pPlainTime);
    auto userShown = [this](int i) { return !IsHiddenLabel(S(m_userLabels[i]->text())); };
    m_pMultiSelect->setVisible(userShown(0));
    for (int i = 0; i < 6; ++i)
        m_pUserCombos[i]->setVisible(userShown(i + 1));
    m_pUser8->setVisible(userShown(7));
    m_pUser9->setVisible(userShown(8));
    m_pArchive->setVisible(m_bShowArchive);
    m_pRotation->setVisible(m_bShowRotation);
    m_pRotationProgram->setVisible(m_bShowRotation);
    // The web command needs both the caller's flag and a label that is not hidden. Its label is
    // switched along with it, since otherwise the station's name for the command would stand there
    // with no input beside it.
    const bool bCommand = m_bShowWebCommand && shown(kCommand);
    m_pCommand->setVisible(bCommand);
    m_labels[kCommand]->setVisible(bCommand);
    // Edit-enable decides between User 1's list and its free text. A User 1 the station has not
    // named is hidden like the other user fields, so no input stands there without a label.
    const bool bUser1 = userShown(0);
    m_pEditEnable->setVisible(bUser1);
    m_pUser1Text->setVisible(bUser1 && m_pEditEnable->isChecked());
    m_pUser1->setVisible(bUser1 && !m_pEditEnable->isChecked());
    m_userLabels[0]->setBuddy(m_pEditEnable->isChecked() ? static_cast<QWidget*>(m_pUser1Text) : m_pUser1);
}

// The choice is stored in the application and the ini cache at once, so it stays even if the
// dialog is cancelled. The text moves to the input about to be shown, so what the user typed is
// not lost by switching.
void CTextFileHeaderDlg::OnEditEnable(bool bOn)
{
    theApp.m_bWebPublishUser1EditEnable = bOn;
    theApp.m_iniCache.PutBool("Web Publish", "User1 Edit Enable", bOn);
    if (bOn)
        m_pUser1Text->setText(m_pUser1->currentText());
    else
        m_pUser1->setEditText(m_pUser1Text->text());
    ApplyVisibility();
}

// Asks the provider again for User 1's list. An accepted selection replaces the combo's text
// rather than adding to it; Cancel leaves it alone.
void CTextFileHeaderDlg::OnMultiSelect()
{
    CMultipleSelectionDlg dialog(this);
    dialog.m_items = SourceProvider()().webLists[0];
    if (dialog.DoModal() == QDialog::Accepted)
        m_pUser1->setEditText(Q(dialog.m_strSelection));
}

// Joins the date of one edit and the time of the other into one local time. When either is
// invalid, bValid is false and the unchanged m_publishTime comes back, so the caller must look at
// bValid first.
std::time_t CTextFileHeaderDlg::EditedPublishTime(bool& bValid) const
{
    const COleDateTime date = m_pPublishDate->GetDate();
    const COleDateTime time = m_pPublishTime->GetTime();
    bValid = date.IsValid() && time.IsValid();
    if (!bValid)
        return m_publishTime;
    std::tm local{};
    local.tm_year = date.GetYear() - 1900;
    local.tm_mon = date.GetMonth() - 1;
    local.tm_mday = date.GetDay();
    local.tm_hour = time.GetHour();
    local.tm_min = time.GetMinute();
    local.tm_sec = time.GetSecond();
    // -1 lets mktime find out whether daylight saving applies on that date. A fixed 0 would move
    // summer times by an hour where clocks are changed.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Validates first and writes only afterwards, so a refused OK leaves the outputs and the caller's
// header as they were.
bool CTextFileHeaderDlg::OnOK()
{
    const COleDateTime date = m_pDate->GetDate();
    const COleDateTime time = m_pTime->GetTime();
    bool bPublishValid = false;
    const std::time_t publish = EditedPublishTime(bPublishValid);
    // isVisibleTo asks whether the edit would show once the dialog does, so the check also works
    // while the dialog is not on screen. A date or time edit that is hidden or not in use cannot
    // block OK; the publish edits are checked regardless, as ApplyVisibility never hides them.
    if ((m_bMaskedDate && m_pDate->isVisibleTo(this) && !date.IsValid()) ||
        (m_bMaskedTime && m_pTime->isVisibleTo(this) && !time.IsValid()) || !bPublishValid)
    {
        theApp.m_uiHooks.MessageBox("Please enter a valid date and time.");
        return false;
    }
    m_strWebCommand = S(m_pCommand->currentText());
    m_publishTime = publish;
    // The plain text is the starting value, and a valid masked date replaces it. If the masked
    // edit is hidden and invalid, the text InitDialog put in the plain edit is used.
    std::string dateText = S(m_pPlainDate->text());
    if (m_bMaskedDate && date.IsValid())
        dateText = fmt::sprintf("%02d/%02d/%04d", date.GetMonth(), date.GetDay(), date.GetYear());
    std::string timeText = S(m_pPlainTime->text());
    if (m_bMaskedTime && time.IsValid())
        timeText = fmt::sprintf("%02d:%02d:%02d", time.GetHour(), time.GetMinute(), time.GetSecond());
    m_bArchiveToFileLog = m_pArchive->isChecked();
    m_bSaveAsRotation = m_pRotation->isChecked();
    m_bSaveAsRotationProgram = m_pRotationProgram->isChecked();

    // The cleaned values are collected in a separate header first, so that the comparison and the
    // copy below use the same strings.
    CTextFileHeader edited;
    edited.Slug = ReplaceChars(TrimBlanks(S(m_pSlug->text())), kSlugCharacters);
    edited.Category = ReplaceChars(S(m_pCategory->currentText()), kFieldCharacters);
    edited.Who = ReplaceChars(S(m_pWho->text()), kFieldCharacters);
    edited.Writer = ReplaceChars(S(m_pWriter->text()), kFieldCharacters);
    edited.Date = ReplaceChars(dateText, kFieldCharacters);
    edited.Show = ReplaceChars(S(m_pShow->text()), kFieldCharacters);
    edited.Time = ReplaceChars(timeText, kFieldCharacters);
    edited.NextBroadcastFile = ReplaceChars(MultiLineText(m_pNext), kFieldCharacters);
    edited.TimesUsed = ReplaceChars(S(m_pTimesUsed->text()), kFieldCharacters);
    edited.LastUsed = ReplaceChars(S(m_pLastUsed->text()), kFieldCharacters);
    // Takes User 1 from whichever input Edit Enable has in use; the other may hold older text.
    edited.User[0] = S(m_pEditEnable->isChecked() ? m_pUser1Text->text() : m_pUser1->currentText());
    for (int i = 0; i < 6; ++i)
        edited.User[i + 1] = S(m_pUserCombos[i]->currentText());
    edited.User[7] = MultiLineText(m_pUser8);
    edited.User[8] = MultiLineText(m_pUser9);
    for (std::string& user : edited.User)
        user = ReplaceChars(user, kLineBreaks);

    // With no header the other outputs are still set, but m_bChanged is left as it was.
    if (m_pHeader)
    {
        CTextFileHeader& h = *m_pHeader;
        // Must come before the copy, which would make the two sides equal. It compares with the
        // cleaned values, so the flag can be set without any typing, for instance when a stored
        // date did not parse and today's was shown instead.
        m_bChanged = h.Slug != edited.Slug || h.Category != edited.Category || h.Who != edited.Who ||
                     h.Writer != edited.Writer || h.Date != edited.Date || h.Show != edited.Show ||
                     h.Time != edited.Time || h.NextBroadcastFile != edited.NextBroadcastFile ||
                     h.TimesUsed != edited.TimesUsed || h.LastUsed != edited.LastUsed;
        for (int i = 0; i < 9; ++i)
            m_bChanged = m_bChanged || h.User[i] != edited.User[i];
        // Copied field by field, so that anything else the caller's header holds is left
        // untouched.
        h.Slug = edited.Slug;
        h.Category = edited.Category;
        h.Who = edited.Who;
        h.Writer = edited.Writer;
        h.Date = edited.Date;
        h.Show = edited.Show;
        h.Time = edited.Time;
        h.NextBroadcastFile = edited.NextBroadcastFile;
        h.TimesUsed = edited.TimesUsed;
        h.LastUsed = edited.LastUsed;
        for (int i = 0; i < 9; ++i)
            h.User[i] = edited.User[i];
    }
    return true;
}
