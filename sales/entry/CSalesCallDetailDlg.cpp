/*
 * Takes down one pitch to an account: the event, the outcome, the amount, a callback time, a short
 * call note and the account's longer notes. The constructor builds the controls, then fills them
 * from the settings, the record and the stored values. The outcome is held in m_chType, a single
 * character that the radio buttons and the custom list write and OnOK checks. OnOK validates the
 * input, fills m_values and accepts the dialog; outside mass mode it also writes the notes back to
 * the file that LoadNotes read. In mass mode the notes are disabled and the scope buttons appear
 * instead.
 */
#include "sales/entry/CSalesCallDetailDlg.h"

#include "platform/CTime.h"
#include "platform/PathMap.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesAccountFiles.h"
#include "sales/SalesConfig.h"
#include "sales/SalesEntry.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesExEventDialog.h"
#include "sales/entry/CSalesFaxDlg.h"
#include "sales/entry/CSalesItemsDlg.h"
#include "sales/entry/SalesEvents.h"
#include "sales/links/FaxRecipients.h"
#include "sales/links/SalesLinkServices.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/controls/CDateEdit.h"
#include "ui/dialogs/CMaskedDateTimeEntryDlg.h"
#include "ui/controls/CPhoneEdit.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <tuple>

namespace
{

constexpr int kHoursAndMinutes = 5;
constexpr int kCallNoteLength = 10;

// OnOK uses this to tell a date the user began to type from one left blank: "12/" has a digit, "/
// /" has none.
bool HasDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The notes as the file keeps them: every line ended by CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        // Existing carriage returns are dropped first, so text that already has CR LF does not end
        // up with CR CR LF. "a\r\nb\n" comes out as "a\r\nb\r\n".
        if (c == '\r')
            continue;
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

COleDateTime LocalOf(std::time_t t)
{
    return COleDateTime(CTime(t));
}

} // namespace

// Several arguments have a value for "nothing stored": chType 0 becomes undecided, nEventId -1
// takes the last pitch event of the configuration, a null pStoredAmount leaves the amount empty,
// and an nCallbackTime of 0 or less leaves the callback blank.
CSalesCallDetailDlg::CSalesCallDetailDlg(CSalesUtility& utility, const SalesEntry& record, SalesConfig& config,
                                         uint16_t nRecordSlot, int nEventId, char chType, const char* pStoredAmount,
                                         int32_t nCallbackTime, const std::string& note, bool bMassMode,
                                         QWidget* pParent)
    : QDialog(pParent), m_utility(utility), m_record(record), m_config(config), m_nRecordSlot(nRecordSlot),
      m_bMassMode(bMassMode)
{
    setWindowTitle("New Pitch");
    BuildControls();
    const SalesSettings& settings = m_utility.GetSettings();
    const int32_t multiplier = settings.nPitchAmountMultiplier;

    // The limit is set before the text, so the stored amount is held to it as well as typed input.
    m_pAmount->setMaxLength(AmountLengthLimit(multiplier));
    // Outside AE mode these three cannot be clicked, yet a stored '1', '2' or '3' is still shown
    // below, since setChecked works on a disabled button.
    for (const int nId : {IDC_SURE, IDC_EXPECTED, IDC_HOPE})
        m_choices[nId]->setEnabled(settings.bAEMode);
    if (pStoredAmount)
        m_pAmount->setText(QString::fromStdString(ShownAmountOfStored(pStoredAmount, multiplier)));
    m_pCallNote->setText(QString::fromStdString(note.substr(0, kCallNoteLength)));

    if (nCallbackTime > 0)
    {
        const COleDateTime callback = LocalOf(nCallbackTime);
        // A year up to 1980 counts as no callback; OnOK applies the same limit when saving. A
        // stored value of 86400, one day after the start of 1970, therefore leaves the fields
        // blank.
        if (callback.IsValid() && callback.GetYear() > 1980)
        {
            m_pCallbackDate->SetDate(callback);
            m_pCallbackTime->SetTime(callback.GetHour(), callback.GetMinute(), 0, 0, kHoursAndMinutes);
        }
    }

    // Empty names must stay out of the list: the search for a stored custom type below calls
    // front() on each item's text.
    for (const std::string& name : settings.strCustomPitches)
        if (name != kUnusedCustomPitch && !name.empty())
            m_pCustomList->addItem(QString::fromStdString(name));
    // A combo box selects the first item added to it; -1 undoes that, so no custom pitch looks
    // chosen.
    m_pCustomList->setCurrentIndex(-1);

    FillEventList();
    const int nEvent = nEventId == -1 ? m_config.m_nLastPitchEvent : nEventId;
    if (const SalesEventSlot* pEvent = m_config.GetEvent(nEvent); pEvent && !pEvent->strShortName.empty())
    {
        // The text has to equal a list entry exactly: event 12 with the short name "Expo" is
        // looked for as "12 Expo". When it is not found, the event stays empty and OnOK asks for
        // one.
        const QString text = QString::fromStdString(fmt::sprintf("%d %s", nEvent, pEvent->strShortName));
        const auto found = m_pEventList->findItems(text, Qt::MatchExactly);
        if (!found.isEmpty())
        {
            m_pEventList->setCurrentItem(found.first());
            m_pEventText->setText(text);
        }
    }

    SetControlId(this, IDD);
    // These object names are given in BuildControls; renaming one there makes findChild return
    // null here.
    findChild<QLineEdit*>("contact")->setText(QString::fromStdString(GetSalesText(record.szContactName)));
    findChild<QLineEdit*>("account")->setText(QString::fromStdString(GetSalesText(record.szAccountName)));
    CPhoneEdit formatter;
    formatter.SetDefaultAreaCode(settings.strDefaultAreaCode);
    findChild<QLineEdit*>("phone")->setText(
        QString::fromStdString(formatter.FormatNumber(CPhoneEdit::GetDigits(GetSalesText(record.szPhone)))));
    LoadNotes();

    m_chType = chType == 0 ? '?' : chType;
    // setChecked does not emit clicked, so OnChoice and OnOther do not run. m_chType keeps the
    // stored character, a lower-case 'y' included, and the custom list has to be enabled by hand.
    switch (m_chType)
    {
    case '1': m_choices[IDC_SURE]->setChecked(true); break;
    case '2': m_choices[IDC_EXPECTED]->setChecked(true); break;
    case '3': m_choices[IDC_HOPE]->setChecked(true); break;
    case '?': m_choices[IDC_UNDECIDED]->setChecked(true); break;
    case 'N':
    case 'n': m_choices[IDC_NO]->setChecked(true); break;
    case 'Y':
    case 'y': m_choices[IDC_YES]->setChecked(true); break;
    default:
        m_choices[IDC_OTHER]->setChecked(true);
        m_pCustomList->setEnabled(true);
        // A custom pitch is stored as the first character of its name: 'T' selects the first item
        // that starts with a capital T. Without a match no item is selected, but m_chType keeps
        // the stored character.
        for (int n = 0; n < m_pCustomList->count(); ++n)
            if (m_pCustomList->itemText(n).toStdString().front() == m_chType)
            {
                m_pCustomList->setCurrentIndex(n);
                break;
            }
        break;
    }

    // Hidden until SetChangeMode is called, which has to come after construction.
    m_buttons[IDC_CHANGE_PITCH_DATE]->setVisible(false);
    m_pNotes->setEnabled(!m_bMassMode);
    for (const int nId : {IDC_UPDATE_VIEW, IDC_UPDATE_ALL, IDC_UPDATE_SELECTED})
        m_choices[nId]->setVisible(m_bMassMode);
    // This does not run the click handler that sets m_bSelected and m_bEntireDatabase, so their
    // initial values have to agree with the button checked here.
    if (m_bMassMode)
        m_choices[IDC_UPDATE_SELECTED]->setChecked(true);
    // Replaces the "___" captions from BuildControls. A percentage of 90 gives "&1 Sure (90%)";
    // the percent sign is passed as a %c argument because it is special in the format text.
    m_choices[IDC_SURE]->setText(QString::fromStdString(fmt::sprintf("&1 Sure (%d%c)", settings.nSurePercent, '%')));
    m_choices[IDC_EXPECTED]->setText(
        QString::fromStdString(fmt::sprintf("&2 Expected (%d%c)", settings.nExpectedPercent, '%')));
    m_choices[IDC_HOPE]->setText(QString::fromStdString(fmt::sprintf("&3 Hope (%d%c)", settings.nHopePercent, '%')));
}

CSalesCallDetailDlg::~CSalesCallDetailDlg() = default;

void CSalesCallDetailDlg::ShowMessage(const std::string& text) const
{
    ShowSalesMessage(text);
}

QPushButton* CSalesCallDetailDlg::AddButton(int nId, const char* caption)
{
    auto* pButton = new QPushButton(caption, this);
    SetControlId(pButton, nId);
    // Buttons in a QDialog are auto-default, so the one with the focus would take the Enter key;
    // switched off, Enter stays with Done.
    pButton->setAutoDefault(false);
    m_buttons[nId] = pButton;
    return pButton;
}

QPushButton* CSalesCallDetailDlg::GetButton(int nId) const
{
    const auto found = m_buttons.find(nId);
    return found == m_buttons.end() ? nullptr : found->second;
}

// The pitch types and the mass mode scope buttons share this map; an id in neither group gives
// null.
QRadioButton* CSalesCallDetailDlg::GetChoice(int nId) const
{
    const auto found = m_choices.find(nId);
    return found == m_choices.end() ? nullptr : found->second;
}

// Has to run before the rest of the constructor, which uses the edit pointers, m_buttons and
// m_choices without checking them. The connections made here call the handlers later, when the
// user acts or a value changes.
void CSalesCallDetailDlg::BuildControls()
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pParty = new QGridLayout;
    const std::tuple<const char*, const char*, int> party[] = {
        {"contact", "Contact", IDC_CONTACT}, {"account", "Account", IDC_ACCOUNT}, {"phone", "Phone", IDC_PHONE}};
    int nRow = 0;
    for (const auto& [name, label, nId] : party)
    {
        auto* pEdit = new QLineEdit(this);
        pEdit->setObjectName(name);
        pEdit->setReadOnly(true);
        SetControlId(pEdit, nId);
        pParty->addWidget(new QLabel(label, this), nRow, 0);
        pParty->addWidget(pEdit, nRow++, 1);
    }
    pLayout->addLayout(pParty);

    auto* pEvents = new QGridLayout;
    m_pEventFilter = new QLineEdit(this);
    SetControlId(m_pEventFilter, IDC_EVENT_FILTER);
    m_pEventText = new QLineEdit(this);
    m_pEventList = new QListWidget(this);
    SetControlId(m_pEventList, IDC_EVENT_NAME);
    pEvents->addWidget(new QLabel("Event Filter", this), 0, 0);
    pEvents->addWidget(m_pEventFilter, 0, 1);
    pEvents->addWidget(BuddyLabel("E&vent Name", m_pEventText), 1, 0);
    pEvents->addWidget(m_pEventText, 1, 1);
    pEvents->addWidget(m_pEventList, 2, 1);
    pLayout->addLayout(pEvents);
    connect(m_pEventFilter, &QLineEdit::textChanged, this, [this] { FillEventList(); });
    // Choosing an entry copies it to the event text, and that text is what OnOK reads. The field
    // is editable, so an event typed by hand is accepted too.
    connect(m_pEventList, &QListWidget::currentTextChanged, this,
            [this](const QString& text) { m_pEventText->setText(text); });

    auto* pBuy = new QGroupBox("Did They &Buy?", this);
    auto* pBuyLayout = new QGridLayout(pBuy);
    const std::pair<int, const char*> choices[] = {
        {IDC_YES, "&Yes/In"},           {IDC_NO, "&No"},     {IDC_UNDECIDED, "&Undecided"},
        {IDC_SURE, "&1 Sure (___%)"}, {IDC_EXPECTED, "&2 Expected (___%)"}, {IDC_HOPE, "&3 Hope (___%)"},
        {IDC_OTHER, "&Other"},
    };
    int nChoice = 0;
    for (const auto& [nId, caption] : choices)
    {
        auto* pRadio = new QRadioButton(caption, pBuy);
        SetControlId(pRadio, nId);
        m_choices[nId] = pRadio;
        // Three buttons to a row: the seventh, Other, has index 6 and lands in row 2, column 0.
        // The custom list is then placed beside it, over columns 1 and 2, so another choice in the
        // table would collide with it.
        pBuyLayout->addWidget(pRadio, nChoice / 3, nChoice % 3);
        ++nChoice;
        // A plain copy for the lambda, since nId refers to a table that is gone by the time of a
        // click.
        const int nChosen = nId;
        connect(pRadio, &QRadioButton::clicked, this, [this, nChosen] {
            if (nChosen == IDC_OTHER)
                OnOther();
            else
                OnChoice(nChosen);
        });
    }
    m_pCustomList = new QComboBox(pBuy);
    SetControlId(m_pCustomList, IDC_CUSTOM_LIST);
    m_pCustomList->setEnabled(false);
    pBuyLayout->addWidget(m_pCustomList, 2, 1, 1, 2);
    // activated comes only from the user, not from setCurrentIndex, so OnCustomPitchChosen can set
    // the index without calling itself again.
    connect(m_pCustomList, &QComboBox::activated, this, [this](int n) { OnCustomPitchChosen(n); });
    pLayout->addWidget(pBuy);

    auto* pAmountRow = new QHBoxLayout;
    m_pAmount = new QLineEdit(this);
    SetControlId(m_pAmount, IDC_AMOUNT);
    // The validator admits digits and the empty text, so OnOK has only emptiness left to check.
    m_pAmount->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), m_pAmount));
    pAmountRow->addWidget(BuddyLabel("Dollar Amount &Pitched", m_pAmount));
    pAmountRow->addWidget(m_pAmount);
    pLayout->addLayout(pAmountRow);

    auto* pCallback = new QHBoxLayout;
    m_pCallbackDate = new CDateEdit(this);
    m_pCallbackTime = new CTimeEdit(this);
    SetControlId(m_pCallbackDate, IDC_CALLBACK_DATE);
    SetControlId(m_pCallbackTime, IDC_CALLBACK_TIME);
    m_pCallbackTime->SetText("");
    pCallback->addWidget(new QLabel("Callback", this));
    pCallback->addWidget(m_pCallbackDate);
    pCallback->addWidget(m_pCallbackTime);
    const std::pair<int, const char*> quick[] = {{IDC_LATER_TODAY, "&Later Today"},
                                                 {IDC_TOMORROW, "Tomorro&w"},
                                                 {IDC_NEXT_WEEK, "N&ext Week"},
                                                 {IDC_NEXT_MONTH, "Next &Month"},
                                                 {IDC_NO_CALLBACK, "No Callbac&k"}};
    for (const auto& [nId, caption] : quick)
    {
        pCallback->addWidget(AddButton(nId, caption));
        const int nButton = nId;
        connect(m_buttons[nId], &QPushButton::clicked, this, [this, nButton] { OnCallbackButton(nButton); });
    }
    pLayout->addLayout(pCallback);

    m_pCallNote = new QLineEdit(this);
    SetControlId(m_pCallNote, IDC_CALL_NOTE);
    m_pCallNote->setMaxLength(kCallNoteLength);
    auto* pNoteRow = new QHBoxLayout;
    pNoteRow->addWidget(BuddyLabel("C&all Notes (10 character limit)", m_pCallNote));
    pNoteRow->addWidget(m_pCallNote);
    pLayout->addLayout(pNoteRow);
    m_pNotes = new QPlainTextEdit(this);
    SetControlId(m_pNotes, IDC_NOTES);
    pLayout->addWidget(m_pNotes);

    auto* pScope = new QHBoxLayout;
    const std::pair<int, const char*> scopes[] = {{IDC_UPDATE_VIEW, "Update Current View"},
                                                  {IDC_UPDATE_ALL, "Update Entire Database"},
                                                  {IDC_UPDATE_SELECTED, "Update Selected"}};
    for (const auto& [nId, caption] : scopes)
    {
        auto* pRadio = new QRadioButton(caption, this);
        SetControlId(pRadio, nId);
        m_choices[nId] = pRadio;
        pScope->addWidget(pRadio);
        const int nScope = nId;
        connect(pRadio, &QRadioButton::clicked, this, [this, nScope] {
            // Both flags are set on each click, so at most one is true; Update Current View is the
            // case with both false.
            m_bEntireDatabase = nScope == IDC_UPDATE_ALL;
            m_bSelected = nScope == IDC_UPDATE_SELECTED;
        });
    }
    // The scope choices are a group of their own, apart from the pitch types.
    auto* pScopeBox = new QWidget(this);
    // setLayout makes the scope buttons children of this box. Radio buttons exclude each other
    // only among siblings, so without it they would remain children of the dialog itself.
    pScopeBox->setLayout(pScope);
    pLayout->addWidget(pScopeBox);

    auto* pButtons = new QHBoxLayout;
    const std::pair<int, const char*> buttons[] = {
        {IDC_EVENT_MATERIALS, "Event Mate&rials"}, {IDC_FAX, "&Fax"},       {IDC_RECORD, "Record (alt-&9)"},
        {IDC_EVENT_INFO, "Event Info &8"},         {IDC_CHANGE_PITCH_DATE, "Ch&g Pitch Date"}, {IDC_HELP, "&Help"}};
    for (const auto& [nId, caption] : buttons)
        pButtons->addWidget(AddButton(nId, caption));
    connect(m_buttons[IDC_RECORD], &QPushButton::clicked, this,
            [this] { m_utility.RecordAccountAudio(GetSalesText(m_record.szAccountName)); });
    connect(m_buttons[IDC_CHANGE_PITCH_DATE], &QPushButton::clicked, this, [this] { OnChangePitchDate(); });
    connect(m_buttons[IDC_EVENT_INFO], &QPushButton::clicked, this, [this] { OnEventInfo(); });
    connect(m_buttons[IDC_EVENT_MATERIALS], &QPushButton::clicked, this, [this] { OnEventMaterials(); });
    connect(m_buttons[IDC_FAX], &QPushButton::clicked, this, [this] { OnFax(); });
    connect(m_buttons[IDC_HELP], &QPushButton::clicked, this, [] { ShowSalesHelp("SalesPitchEntryDlg"); });
    auto* pDone = new QPushButton("&Done", this);
    // The default button: Enter runs OnOK, with its checks.
    pDone->setDefault(true);
    auto* pCancel = new QPushButton("&Cancel Pitch", this);
    pCancel->setAutoDefault(false);
    connect(pDone, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    pButtons->addWidget(pDone);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons);
}

void CSalesCallDetailDlg::SetChangeMode()
{
    m_buttons[IDC_CHANGE_PITCH_DATE]->setVisible(true);
}

int CSalesCallDetailDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// Refilled whenever the filter changes; the typed event text goes with the old list.
void CSalesCallDetailDlg::FillEventList()
{
    // Without the blocker, clearing and refilling the list could emit currentTextChanged and write
    // an entry into the event text.
    const QSignalBlocker block(m_pEventList);
    m_pEventList->clear();
    m_pEventText->clear();
    const std::string filter = m_pEventFilter->text().toStdString();
    const std::vector<std::string> entries = SalesEvents::ListText(m_config, filter);
    for (const std::string& entry : entries)
        m_pEventList->addItem(QString::fromStdString(entry));
    // Only an unfiltered fill sets this, taking the id of the last entry. If a filter leaves just
    // events 3 and 7 of 40, the value stays 40, and OnFax passes it on to the fax chooser.
    if (filter.empty())
        m_nHighestListedEvent = entries.empty() ? 0 : SalesEvents::IdOf(entries.back());
    m_pEventList->setCurrentItem(nullptr);
}

void CSalesCallDetailDlg::OnEventMaterials()
{
    CSalesItemsDlg documents(&m_record, m_config, m_utility, m_nCaller, false, false, this);
    documents.DoModal();
}

void CSalesCallDetailDlg::OnFax()
{
    const SalesLinkSettings links = CurrentSalesLinkSettings();
    CSalesFaxDlg chooser(m_config, m_utility, m_nHighestListedEvent, links.strDocsRoot, this);
    if (chooser.DoModal() != QDialog::Accepted || chooser.m_chosenPaths.empty())
        return;
    // Both hooks are optional. The early return within SendFax still comes back here, so the wait
    // cursor is ended after a failed merge too.
    if (SalesUiHooks().BeginWaitCursor)
        SalesUiHooks().BeginWaitCursor();
    SendFax(chooser);
    if (SalesUiHooks().EndWaitCursor)
        SalesUiHooks().EndWaitCursor();
}

// Sends the first chosen path only and needs at least one, which OnFax has checked.
void CSalesCallDetailDlg::SendFax(const CSalesFaxDlg& chooser)
{
    // Made for the first fax and kept for later ones, so m_nCaller counts as it stands at that
    // moment.
    if (!m_pFaxEngine)
        m_pFaxEngine = MakeSalesFaxEngine(m_config, m_nCaller, ShowSalesMessage);
    // Letters in plain or rich text go out merged with the account.
    FaxRequest request{chooser.m_chosenPaths.front(), chooser.m_strSubject, chooser.m_strFaxText,
                       chooser.m_bFineResolution, 0};
    const std::string document = request.strDocument;
    // The last three characters serve as the extension, compared in lower case: "Letter.RTF" gives
    // "rtf". A shorter name is taken whole, which keeps substr within range.
    std::string extension = document.size() >= 3 ? document.substr(document.size() - 3) : document;
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "txt" || extension == "rtf")
    {
        // The user's temporary documents folder, which start-up makes and shutdown empties.
        const std::string tempFolder = CurrentSalesLinkSettings().strTempFolder;
        std::error_code ignored;
        // The error code overload keeps a failure from throwing. The code itself is not looked at;
        // the result of MergeTemplate decides whether the fax goes on.
        std::filesystem::create_directories(ResolvePath(tempFolder), ignored);
        // The folder is joined as it stands, so its text has to end in a separator. The extension
        // keeps its original case: "Letter.RTF" is merged into "FaxTemp.RTF".
        request.strDocument = tempFolder + "FaxTemp." + document.substr(document.size() - 3);
        if (!m_pFaxEngine->MergeTemplate(m_record, m_config, document, request.strDocument, chooser.m_nEventId, false))
            return;
    }
    // The request now names either the merged copy or, for other kinds of document, the chosen
    // file itself.
    FaxToAccounts(*m_pFaxEngine, {m_record}, request, m_utility.GetSettings().strDefaultAreaCode, ShowSalesMessage);
}

void CSalesCallDetailDlg::OnEventInfo()
{
    CSalesExEventDialog detail(m_config, m_utility, this);
    detail.DoModal();
    // The grid reads the events afresh and may change them: the list shows them as they are now,
    // with the chosen event kept while it is still there.
    const QString chosen = m_pEventText->text();
    // The chosen text was read before this call because refilling clears it. Afterwards it returns
    // only if it equals an entry of the new list, so text typed by hand is dropped.
    FillEventList();
    const auto found = m_pEventList->findItems(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && !found.isEmpty())
    {
        m_pEventList->setCurrentItem(found.first());
        m_pEventText->setText(chosen);
    }
}

// Takes the six fixed outcomes; Other goes to OnOther instead. Anything not named in the switch is
// treated as Hope, and nId must be a key of m_choices, as the button is used unchecked.
void CSalesCallDetailDlg::OnChoice(int nId)
{
    switch (nId)
    {
    case IDC_YES: m_chType = 'Y'; break;
    case IDC_NO: m_chType = 'N'; break;
    case IDC_UNDECIDED: m_chType = '?'; break;
    case IDC_SURE: m_chType = '1'; break;
    case IDC_EXPECTED: m_chType = '2'; break;
    default: m_chType = '3'; break;
    }
    // Yes, No and Undecided count as qualified, and OnOK may demand an amount for those. Sure,
    // Expected, Hope and the custom pitches clear the flag.
    m_bQualified = nId == IDC_YES || nId == IDC_NO || nId == IDC_UNDECIDED;
    m_choices[nId]->setChecked(true);
    m_pCustomList->setEnabled(false);
    m_pAmount->setFocus();
}

void CSalesCallDetailDlg::OnOther()
{
    m_choices[IDC_OTHER]->setChecked(true);
    // 0 marks that Other is chosen without a custom pitch yet. OnOK refuses it until
    // OnCustomPitchChosen stores a character.
    m_chType = 0;
    m_pCustomList->setEnabled(true);
}

void CSalesCallDetailDlg::OnCustomPitchChosen(int nIndex)
{
    if (m_pCustomList->count() == 0)
        return;
    // A direct call with a negative index takes the first item, which exists because an empty list
    // has already returned.
    if (nIndex < 0)
        nIndex = 0;
    m_pCustomList->setCurrentIndex(nIndex);
    // Only the first character is kept: "Trade" is stored as 'T', and the constructor finds the
    // item again by that character.
    const std::string name = m_pCustomList->itemText(nIndex).toStdString();
    if (!name.empty())
        m_chType = name.front();
    m_bQualified = false;
    m_pAmount->setFocus();
}

void CSalesCallDetailDlg::OnCallbackButton(int nId)
{
    if (nId == IDC_NO_CALLBACK)
    {
        m_pCallbackDate->Clear();
        m_pCallbackTime->SetText("");
        return;
    }
    // m_now, when set, stands in for the system clock.
    const std::time_t now = m_now ? m_now() : std::time(nullptr);
    // The steps are fixed numbers of seconds, not calendar steps. Later Today is one hour on, so
    // at 23:30 it gives 00:30 of the next day; Next Month is 30 days, so 31 January leads to 2
    // March, or 1 March in a leap year.
    const std::time_t step = nId == IDC_LATER_TODAY ? 3600
                             : nId == IDC_TOMORROW  ? 86400
                             : nId == IDC_NEXT_WEEK ? 7 * 86400
                                                    : 30 * 86400;
    const COleDateTime when = LocalOf(now + step);
    m_pCallbackDate->SetDate(when);
    m_pCallbackTime->SetTime(when.GetHour(), when.GetMinute(), 0, 0, kHoursAndMinutes);
}

void CSalesCallDetailDlg::OnChangePitchDate()
{
    const std::time_t now = m_now ? m_now() : std::time(nullptr);
    CMaskedDateTimeEntryDlg dialog("Enter Pitch Date", kHoursAndMinutes, LocalOf(now), false, false, "", this);
    // A cancelled dialog or an invalid date leaves an earlier change of the pitch date as it was.
    if (RunSalesDialog(dialog) != QDialog::Accepted || !dialog.m_DateTime.IsValid())
        return;
    m_newPitchDate = dialog.m_DateTime;
    m_bPitchDateChanged = true;
}

// Checks the callback, the pitch type, the event and the amount in that order. The first failure
// shows its message, moves the focus to the field and leaves the dialog open. m_values is filled
// along the way, so it is complete only once the dialog has been accepted.
void CSalesCallDetailDlg::OnOK()
{
    const std::string dateText = m_pCallbackDate->text().toStdString();
    const std::string timeText = m_pCallbackTime->GetText();
    const COleDateTime date = m_pCallbackDate->GetDate();
    const int nHours = m_pCallbackTime->GetHours();
    const int nMinutes = m_pCallbackTime->GetMinutes();
    // Wants digits at positions 0, 1, 3 and 4, as in "09:30"; "09:3" is too short and "9:30" fails
    // as well. The size is tested first, which keeps the indexes within the text.
    const bool bTimeTyped = timeText.size() >= 5 && std::isdigit(static_cast<unsigned char>(timeText[0])) &&
                            std::isdigit(static_cast<unsigned char>(timeText[1])) &&
                            std::isdigit(static_cast<unsigned char>(timeText[3])) &&
                            std::isdigit(static_cast<unsigned char>(timeText[4]));
    COleDateTime callback;
    // The tests run left to right, so SetDateTime gets only a valid date, hours 0 to 23 and
    // minutes 0 to 59. callback holds a usable value only when bValid is true.
    const bool bValid = date.IsValid() && bTimeTyped && nHours >= 0 && nHours <= 23 && nMinutes >= 0 &&
                        nMinutes <= 59 &&
                        callback.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), nHours, nMinutes, 0) == 0;
    // A date with digits but no complete time is refused. Without a digit in the date there is
    // simply no callback, even if a time was typed.
    if (!bValid && HasDigit(dateText))
    {
        ShowMessage(kInvalidDate);
        m_pCallbackDate->setFocus();
        return;
    }
    // bValid is tested first, so the year is read only from a callback that was set.
    if (!bValid || callback.GetYear() <= 1980)
    {
        m_values.strCallbackDate.clear();
        m_values.strCallbackTime.clear();
    }
    else
    {
        // 9 March 2024, 14:05 is kept as "03/09/2024" and "14:05".
        m_values.strCallbackDate = callback.Format("%m/%d/%Y");
        m_values.strCallbackTime = callback.Format("%H:%M");
    }
    if (m_chType == 0)
    {
        ShowMessage(kOtherNeedsPitch);
        m_pCustomList->setFocus();
        return;
    }
    m_values.strEvent = m_pEventText->text().toStdString();
    if (m_values.strEvent.empty())
    {
        ShowMessage(kNeedsEvent);
        m_pEventList->setFocus();
        return;
    }
    m_values.strAmount = m_pAmount->text().toStdString();
    if (m_utility.GetSettings().bAmountRequiredOnQualifiedCalls && m_bQualified && m_values.strAmount.empty())
    {
        ShowMessage(kNeedsAmount);
        m_pAmount->setFocus();
        return;
    }
    m_values.chType = m_chType;
    m_values.strNote = m_pCallNote->text().toStdString().substr(0, kCallNoteLength);
    m_strNotes = m_pNotes->toPlainText().toStdString();
    // SaveNotes returns no result, so the pitch is accepted even when the notes were not written.
    // One set of notes would not fit the many records of mass mode.
    if (!m_bMassMode)
        SaveNotes();
    accept();
}

// The notes of the call-entry screen's file, taken over from the account's earlier name when
// there is one.
void CSalesCallDetailDlg::LoadNotes()
{
    SalesAccountFiles files(m_utility.GetSettings().strSalesDataFolder,
                            [](const std::string& text) { ShowSalesMessage(text); });
    // Kept for SaveNotes, which looks for the read-only marker and the lock file beside this path.
    m_strNotesPath = files.PathOf(SalesAccountFiles::Kind::notes, m_record);
    std::string text;
    // The editor works with bare line feeds; WithCrLf puts the carriage returns back on saving. If
    // nothing can be read the editor stays empty.
    if (files.ReadAccountFile(SalesAccountFiles::Kind::notes, m_record, text))
        m_pNotes->setPlainText(QString::fromStdString(text).remove('\r'));
}

// Someone editing the notes in the notes editor would lose their text to ours, or we to theirs:
// the pitch is kept and only the notes are skipped. The file is replaced whole through a
// temporary file, so a reader never sees half of it.
void CSalesCallDetailDlg::SaveNotes()
{
    std::string text = m_strNotes;
    // Trailing blanks and line breaks are cut, so notes made up of white space alone count as
    // empty.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    // Empty notes are not written, so clearing the editor leaves an existing file as it is.
    if (text.empty())
        return;
    // Either sign is enough to skip the write. Both are checked at the moment of saving, since
    // another editor may have opened the notes while this dialog was up.
    if (SalesAccountFiles::HasReadOnlyMarker(m_strNotesPath) ||
        std::filesystem::exists(m_strNotesPath + SalesAccountFiles::kLockSuffix))
    {
        ShowMessage(kNotesBusy);
        return;
    }
    SalesAccountFiles files(m_utility.GetSettings().strSalesDataFolder,
                            [](const std::string& message) { ShowSalesMessage(message); });
    // The line ends are converted after the trimming, so the text handed over has no line break at
    // its end.
    files.WriteNotes(m_record, WithCrLf(text));
}
