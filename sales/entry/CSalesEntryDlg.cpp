/*
 * Runs the sales entry screen on a SalesEntry record held by reference. The constructor builds the
 * controls and menu, fits them to the mode and fills them from the record. Buttons and menu items
 * both end in OnCommand, which asks IsCommandEnabled before calling a handler. Town, sales rep and
 * last caller enter the record as soon as they are chosen, while the texts in the edits and the
 * callback wait for OnOK, so the record may already differ after a cancel. A session object
 * handles the call and asks its questions through this dialog.
 */
#include "sales/entry/CSalesEntryDlg.h"

#include "core/settings/CIniCache.h"
#include "platform/CTime.h"
#include "sales/CSalesUtility.h"
#include "sales/SalesConfig.h"
#include "sales/SalesText.h"
#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/CSalesCategorySelector.h"
#include "sales/entry/CSalesContactDlg.h"
#include "sales/profile/CSalesProfileMasterPropSheet.h"
#include "ui/controls/CDateEdit.h"
#include "ui/controls/CListCtrlStyled.h"
#include "ui/controls/CPhoneEdit.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/controls/ControlId.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/printf.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <optional>

namespace
{

// "Masterdb-location" "NONE" leaves the program without a sales database; a configured one
// whose file cannot be read (another workstation's share not mounted, the file gone) offers
// no profile either. The file is only opened for reading, so others may use it meanwhile.
bool IsDatabaseReadable(const std::string& path)
{
    return !path.empty() && std::ifstream(path, std::ios::binary).is_open();
}

// The key names the column's width in the settings and the caption is the heading on the screen.
// The two may differ, as "Event Number" and "Event #" do, so a heading can be reworded without
// losing stored widths, but a key cannot.
struct PitchColumn
{
    const char* key;
    int nDefault;
    const char* caption;
};

// The position in this table is the column number everywhere: in m_widths, in the list control and
// in the cells array of RefreshPitchList. A column moved here must be moved there too.
constexpr PitchColumn kPitchColumns[CSalesEntryDlg::kColumnCount] = {
    {"Date", 70, "Date"},  {"Caller", 50, "Caller"},      {"Time", 50, "Time"},
    {"Len", 50, "Len"},    {"Event Number", 50, "Event #"}, {"Event", 100, "Event"},
    {"Buy", 75, "Buy"},    {"Dollar Amount", 50, "$Amt"},  {"Notes", 100, "Notes"},
};

// The edits the record's texts go to, with their limits.
struct TextField
{
    // Counted in bytes of UTF-8, because TakeOverEdits measures the converted std::string. An
    // account name of 25 letters with one "é" among them takes 26 bytes and is refused.
    int nId;
    const char* label;
    int nLimit;
};

// The order gives the place in the grid and also the order in which TakeOverEdits checks the
// texts. The business code has no label here because ApplyMode sets it from the settings.
constexpr TextField kTextFields[] = {
    {CSalesEntryDlg::IDC_ACCOUNT_NAME, "Account Name", 25}, {CSalesEntryDlg::IDC_ACCOUNT_ID, "Account ID", 6},
    {CSalesEntryDlg::IDC_CONTACT_NAME, "Contact Name", 25}, {CSalesEntryDlg::IDC_CONTACT_TITLE, "Position / Title", 15},
    {CSalesEntryDlg::IDC_SUMMARY_NOTES, "Summary Notes", 50}, {CSalesEntryDlg::IDC_BUSINESS_CODE, "", 10},
};

constexpr int kHoursAndMinutes = 5;
// Bold, in the row's own text colour.
constexpr std::uint32_t kColouredRowStyle = LIS_TXTCOLOR | LIS_BOLD;
// Stops the build if either flag changes its value, so that the style handed to the list rows
// stays the same number.
static_assert(kColouredRowStyle == 17);

std::string ToText(const QString& text)
{
    return text.toStdString();
}

} // namespace

CSalesEntryDlg::CSalesEntryDlg(CSalesUtility* pUtility, SalesEntry& record, SalesConfig& config, int nCaller,
                               int nMode, QWidget* pParent, SalesEntrySettings settings)
    : QDialog(pParent), m_pUtility(pUtility), m_record(record), m_config(config), m_nCaller(nCaller),
      m_nMode(nMode), m_settings(std::move(settings))
{
    // An index outside the rep list leaves the initials empty, and LoadFromRecord then reads no
    // caller statistics.
    if (m_nCaller >= 0 && m_nCaller < static_cast<int>(m_config.m_reps.size()))
        m_strCaller = m_config.m_reps[static_cast<size_t>(m_nCaller)].strInitials;
    // The cast has to be written here: ISalesCallAnswers is a private base, so the conversion is
    // allowed inside this class but not inside make_unique.
    if (m_pUtility)
        m_pSession = std::make_unique<SalesCallSession>(*m_pUtility, m_record, m_config, m_strCaller,
                                                        m_settings.bAllowSalesRepChange,
                                                        static_cast<ISalesCallAnswers&>(*this), m_settings.now,
                                                        m_settings.pCallWrites);
    m_rowSlots.fill(-1);
    // Tested once, when the screen opens. IsCommandEnabled runs for each button and menu item and
    // then needs no file access.
    m_bProfileAvailable = m_pUtility && IsDatabaseReadable(m_pUtility->GetSettings().strSalesDatabasePath);
    setWindowTitle("Sales Entry");
    // The order of these steps matters. BuildMenu needs the layout made by BuildControls, the
    // widths must be read before they are applied to the list, and ApplyMode walks the buttons and
    // actions that both builders have registered. The record is loaded last, when the controls it
    // fills exist.
    BuildControls();
    BuildMenu();
    ReadColumnWidths();
    for (int n = 0; n < kColumnCount; ++n)
        m_pPitchList->setColumnWidth(n, m_widths[static_cast<size_t>(n)]);
    ApplyMode();
    LoadFromRecord();
    connect(&m_columnTimer, &QTimer::timeout, this, [this] { OnTimer(kColumnTimer); });
    // Started after the widths are applied, so that the first tick compares the list with the
    // widths it was given and not with Qt's defaults.
    m_columnTimer.start(kColumnTimerMs);
    connect(&m_callTimer, &QTimer::timeout, this, [this] { OnTimer(kCallTimer); });
    // The shot clock's counters show in the title for as long as the screen is open.
    if (IsSmartDialOn())
        m_callTimer.start(kColumnTimerMs);
}

CSalesEntryDlg::~CSalesEntryDlg()
{
    m_columnTimer.stop();
    m_callTimer.stop();
}

std::time_t CSalesEntryDlg::Now() const
{
    // An empty std::function throws when called, so it is tested first and the system clock takes
    // its place.
    return m_settings.now ? m_settings.now() : std::time(nullptr);
}

void CSalesEntryDlg::ShowMessage(const std::string& text) const
{
    ShowSalesMessage(text);
}

QPushButton* CSalesEntryDlg::AddButton(int nId, const char* caption)
{
    auto* pButton = new QPushButton(caption, this);
    SetControlId(pButton, nId);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in an
    // edit would then click one of them.
    pButton->setAutoDefault(false);
    connect(pButton, &QPushButton::clicked, this, [this, nId] { OnCommand(nId); });
    // ApplyMode and GetButton find buttons through this map, so a button made without AddButton
    // would miss the enabling by mode. The caller still has to put the returned button into a
    // layout.
    m_buttons[nId] = pButton;
    return pButton;
}

void CSalesEntryDlg::BuildControls()
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pFields = new QGridLayout;
    int nRow = 0;
    for (const TextField& field : kTextFields)
    {
        auto* pEdit = new QLineEdit(this);
        SetControlId(pEdit, field.nId);
        m_edits[field.nId] = pEdit;
        auto* pLabel = new QLabel(field.label, this);
        if (field.nId == IDC_BUSINESS_CODE)
        {
            m_pBusinessCodeLabel = pLabel;
            SetControlId(pLabel, IDC_BUSINESS_CODE_LABEL);
        }
        // Two label and edit pairs share a grid row. The fourth field has nRow 3, which gives row
        // 1 with the label in column 2 and the edit in column 3.
        pFields->addWidget(pLabel, nRow / 2, (nRow % 2) * 2);
        pFields->addWidget(pEdit, nRow / 2, (nRow % 2) * 2 + 1);
        ++nRow;
    }
    m_pPhone = new CPhoneEdit(this);
    m_pFax = new CPhoneEdit(this);
    SetControlId(m_pPhone, IDC_PHONE);
    SetControlId(m_pFax, IDC_FAX);
    if (m_pUtility)
    {
        m_pPhone->SetDefaultAreaCode(m_pUtility->GetSettings().strDefaultAreaCode);
        m_pFax->SetDefaultAreaCode(m_pUtility->GetSettings().strDefaultAreaCode);
    }
    // Six text fields fill rows 0 to 2, so the phone row is 6 / 2 = 3. This holds for an even
    // number of fields; with seven, 7 / 2 is also 3 and the phone would land on the row of the
    // seventh field.
    const int nPhoneRow = nRow / 2;
    pFields->addWidget(new QLabel("Phone Number", this), nPhoneRow, 0);
    pFields->addWidget(m_pPhone, nPhoneRow, 1);
    pFields->addWidget(new QLabel("Fax Number", this), nPhoneRow, 2);
    pFields->addWidget(m_pFax, nPhoneRow, 3);

    m_pTownLabel = new QLabel("Town", this);
    SetControlId(m_pTownLabel, IDC_TOWN_LABEL);
    m_pTown = new QLineEdit(this);
    // Read-only because the text shown is not always the text stored: in category mode the field
    // shows a name looked up from the record's value. Changes go through OnChangeTown, which keeps
    // both in step.
    m_pTown->setReadOnly(true);
    SetControlId(m_pTown, IDC_TOWN);
    pFields->addWidget(m_pTownLabel, nPhoneRow + 1, 0);
    auto* pTownRow = new QHBoxLayout;
    pTownRow->addWidget(m_pTown);
    pTownRow->addWidget(AddButton(ID_CHANGE_TOWN, "Chan&ge"));
    pFields->addLayout(pTownRow, nPhoneRow + 1, 1);

    m_pLastCaller = new QComboBox(this);
    m_pSalesRep = new QComboBox(this);
    SetControlId(m_pLastCaller, IDC_LAST_CALLER);
    SetControlId(m_pSalesRep, IDC_SALES_REP);
    pFields->addWidget(new QLabel("Last Caller", this), nPhoneRow + 2, 0);
    pFields->addWidget(m_pLastCaller, nPhoneRow + 2, 1);
    pFields->addWidget(new QLabel("Sales Rep", this), nPhoneRow + 2, 2);
    pFields->addWidget(m_pSalesRep, nPhoneRow + 2, 3);
    // currentIndexChanged also fires when code changes the selection, which is why LoadFromRecord
    // blocks the signals while it refills the lists. The activated signal below comes from the
    // user's own choices.
    connect(m_pSalesRep, &QComboBox::currentIndexChanged, this, [this](int n) { OnSalesRepChanged(n); });
    connect(m_pLastCaller, &QComboBox::activated, this, [this](int n) { OnLastCallerChosen(n); });

    m_pCallbackDate = new CDateEdit(this);
    m_pCallbackTime = new CTimeEdit(this);
    SetControlId(m_pCallbackDate, IDC_CALLBACK_DATE);
    SetControlId(m_pCallbackTime, IDC_CALLBACK_TIME);
    // Emptied here because LoadFromRecord sets the time only for a record that has a callback to
    // show.
    m_pCallbackTime->SetText("");
    auto* pCallback = new QHBoxLayout;
    pCallback->addWidget(new QLabel("Date", this));
    pCallback->addWidget(m_pCallbackDate);
    pCallback->addWidget(new QLabel("Time:", this));
    pCallback->addWidget(m_pCallbackTime);
    pCallback->addWidget(AddButton(ID_CHANGE_CALLBACK, "&Change"));
    pFields->addLayout(pCallback, nPhoneRow + 3, 0, 1, 4);
    pLayout->addLayout(pFields);

    auto* pGroup = new QGroupBox("Call", this);
    m_pCallGroup = pGroup;
    SetControlId(pGroup, IDC_CALL_GROUP);
    auto* pCall = new QHBoxLayout(pGroup);
    m_pCallClock = new QLineEdit(pGroup);
    m_pCallClock->setReadOnly(true);
    SetControlId(m_pCallClock, IDC_CALL_CLOCK);
    pCall->addWidget(m_pCallClock);
    pCall->addWidget(AddButton(ID_START_CALL, "&Start Call"));
    pCall->addWidget(AddButton(ID_END_CALL, "&End Call"));
    pLayout->addWidget(pGroup);

    m_pPitchList = new CListCtrlStyled(this);
    SetControlId(m_pPitchList, IDC_PITCH_LIST);
    m_pPitchList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pPitchList->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int n = 0; n < kColumnCount; ++n)
        m_pPitchList->InsertColumn(n, kPitchColumns[n].caption);
    pLayout->addWidget(m_pPitchList);

    // The inner size is fixed at seven. A row with fewer entries would still compile and be filled
    // up with buttons of id 0 without a caption, so the size must change together with the rows.
    const std::pair<int, const char*> rows[][7] = {
        {{ID_NEW_PITCH, "&New Pitch"}, {ID_CHANGE_PITCH, "C&hange Pitch"}, {ID_CHANGE_SCHEDULED, "Chng Sched &3"},
         {ID_SCHEDULE, "Sched&ule"}, {ID_DELETE_PITCH, "Delete Pitch"}, {ID_OPEN_NOTES, "&Open Notes"},
         {ID_VIEW_OLD_CALLS, "&View Old Calls"}},
        {{ID_PROTECT_PHONE, "Protect &1"}, {ID_PROTECT_FAX, "Protect &2"}, {ID_STATS, "St&ats"},
         {ID_CONTACT_INFO, "Contact &Info"}, {ID_EMAIL, "Emai&l"}, {ID_CUSTOMER_PROFILE, "Cust. Profile"},
         {ID_EVENT_INFO, "Event Info"}},
        {{ID_EVENT_MATERIALS, "Evnt &Materials"}, {ID_CONTRACTS, "Con&tracts"}, {ID_RECORD_AUDIO, "&Record"},
         {ID_PRINT, "&Print"}, {ID_HELP, "&Help"}, {ID_DONE, "&Done"}, {ID_CANCEL, "Cancel"}},
    };
    for (const auto& row : rows)
    {
        auto* pRow = new QHBoxLayout;
        for (const auto& [nId, caption] : row)
            pRow->addWidget(AddButton(nId, caption));
        pLayout->addLayout(pRow);
    }
}

void CSalesEntryDlg::BuildMenu()
{
    m_pMenuBar = new QMenuBar(this);
    // The layout comes from BuildControls; before that call layout() is null.
    layout()->setMenuBar(m_pMenuBar);
    const std::pair<int, const char*> items[] = {
        {ID_DONE, "&Done (alt-d)"},
        {ID_CANCEL, "&Cancel (alt-c)"},
        {ID_CHANGE_PITCH, "Change &Pitch"},
        {ID_CHANGE_SCHEDULED, "&Change Scheduled Pitch (alt-c)"},
        {ID_SCHEDULE, "Schedule &New Pitch (alt-n)"},
        {ID_OPEN_NOTES, "Edit &Notes"},
        {ID_EXPORT, "E&xport..."},
        {ID_IMPORT, "&Import..."},
        {ID_PRINT, "&Print (alt-p)"},
        {ID_CONTACT_INFO, "Edit &Contact Info"},
        {ID_EMAIL, "E&mail Contact Info (alt-m)"},
        {ID_EVENT_INFO, "&Event Info (alt-e)"},
        {ID_EVENT_MATERIALS, "E&vent Materials (alt-v)"},
        {ID_RECORD_AUDIO, "&Record Audio (alt-r)"},
    };
    QMenu* pMenu = m_pMenuBar->addMenu("&Entry");
    for (const auto& item : items)
    {
        const int nId = item.first;
        QAction* pAction = pMenu->addAction(item.second);
        pAction->setData(nId);
        connect(pAction, &QAction::triggered, this, [this, nId] { OnCommand(nId); });
        m_menuActions[nId] = pAction;
    }
    // Accelerators of the screen, taken before the dialog's own keys.
    m_menuActions[ID_EXPORT]->setShortcut(QKeySequence("Alt+X"));
    m_menuActions[ID_IMPORT]->setShortcut(QKeySequence("Alt+Y"));
    // A shortcut works through the widgets its action belongs to. Adding the two actions to the
    // dialog itself lets Alt+X and Alt+Y act while the menu is closed.
    for (const int nId : {ID_EXPORT, ID_IMPORT})
    {
        m_menuActions[nId]->setShortcutContext(Qt::WindowShortcut);
        addAction(m_menuActions[nId]);
    }
    // Menu items follow the state of the commands whenever the menu drops down.
    connect(pMenu, &QMenu::aboutToShow, this, [this] {
        for (auto& [nId, pAction] : m_menuActions)
            pAction->setEnabled(IsCommandEnabled(nId));
    });
}

// Applies the settings first and the mode after them, so that view-only mode can switch off the
// two rep lists even where the settings allow changes. The loops at the end need the buttons and
// menu actions to be registered already.
void CSalesEntryDlg::ApplyMode()
{
    m_pLastCaller->setEnabled(m_settings.bAllowLastCallerChange);
    m_pSalesRep->setEnabled(m_settings.bAllowSalesRepChange);
    m_buttons[ID_DELETE_PITCH]->setVisible(m_settings.bAllowPitchDelete);
    m_pBusinessCodeLabel->setText(QString::fromStdString(m_settings.strBusinessCodeLabel));
    if (m_nMode == modeNew || m_nMode == modeViewOnly)
    {
        m_pCallGroup->setEnabled(false);
        m_pCallClock->setEnabled(false);
    }
    if (m_nMode == modeViewOnly)
    {
        m_pLastCaller->setEnabled(false);
        m_pSalesRep->setEnabled(false);
        for (const int nId : {IDC_ACCOUNT_NAME, IDC_ACCOUNT_ID, IDC_CONTACT_NAME, IDC_SUMMARY_NOTES, IDC_BUSINESS_CODE})
            m_edits[nId]->setEnabled(false);
        m_pPhone->setEnabled(false);
        m_pFax->setEnabled(false);
    }
    for (auto& [nId, pButton] : m_buttons)
        pButton->setEnabled(IsCommandEnabled(nId));
    for (auto& [nId, pAction] : m_menuActions)
        pAction->setEnabled(IsCommandEnabled(nId));
}

// The one place that decides whether a command may run; the buttons, the menu and OnCommand all
// ask here. Some handlers use m_pUtility without testing it and rely on this answer, so a case
// must not be loosened without looking at its handler. In view-only mode with a utility, for
// example, notes can be opened and the account printed, but no call can be started.
bool CSalesEntryDlg::IsCommandEnabled(int nId) const
{
    switch (nId)
    {
    // The account's files live in the utility's data folder; a screen without one has none.
    case ID_STATS: return m_nMode == modeEdit;
    case ID_VIEW_OLD_CALLS:
    case ID_PROTECT_PHONE:
    case ID_PROTECT_FAX: return m_nMode == modeEdit && m_pUtility != nullptr;
    case ID_OPEN_NOTES: return m_nMode != modeNew && m_pUtility != nullptr;
    case ID_CHANGE_TOWN: return m_nMode != modeViewOnly;
    case ID_RECORD_AUDIO: return m_pUtility != nullptr;
    // Also implies a utility, because the constructor sets the flag only when there is one.
    case ID_CUSTOMER_PROFILE: return m_bProfileAvailable;
    // A call and its pitches are made on an account this user holds.
    case ID_START_CALL:
    case ID_END_CALL:
    case ID_CHANGE_CALLBACK:
    case ID_NEW_PITCH:
    case ID_CHANGE_PITCH:
    case ID_CHANGE_SCHEDULED:
    case ID_SCHEDULE:
    case ID_DELETE_PITCH: return m_nMode == modeEdit && m_pUtility != nullptr;
    case ID_EVENT_INFO:
    case ID_EVENT_MATERIALS: return m_pUtility != nullptr;
    case ID_PRINT: return m_nMode != modeNew;
    // The account's files are found through the utility's data folder.
    case ID_EXPORT:
    case ID_IMPORT: return m_pUtility != nullptr;
    // Unknown ids count as enabled, so that OnCommand goes on to its own switch and reports them
    // there as not handled.
    default: return true;
    }
}

// Fills m_widths from the settings under the same section and keys that OnTimer writes back.
// Without a settings cache the defaults of kPitchColumns stand.
void CSalesEntryDlg::ReadColumnWidths()
{
    for (int n = 0; n < kColumnCount; ++n)
        m_widths[static_cast<size_t>(n)] =
            m_settings.pIniCache
                ? m_settings.pIniCache->GetInt(kWidthSection, kPitchColumns[n].key, kPitchColumns[n].nDefault, true)
                : kPitchColumns[n].nDefault;
}

int CSalesEntryDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// Looks up with find, so an id without an edit gives null and no empty entry appears in the map.
// GetButton and GetMenuAction work the same way.
QLineEdit* CSalesEntryDlg::GetEdit(int nId) const
{
    const auto found = m_edits.find(nId);
    return found == m_edits.end() ? nullptr : found->second;
}

QPushButton* CSalesEntryDlg::GetButton(int nId) const
{
    const auto found = m_buttons.find(nId);
    return found == m_buttons.end() ? nullptr : found->second;
}

QAction* CSalesEntryDlg::GetMenuAction(int nId) const
{
    const auto found = m_menuActions.find(nId);
    return found == m_menuActions.end() ? nullptr : found->second;
}

bool CSalesEntryDlg::OnCommand(int nId)
{
    // A command that the screen has but does not allow now counts as handled and does nothing.
    // ID_START_CALL on a new account therefore returns true without starting a call.
    if (!IsCommandEnabled(nId))
        return m_buttons.count(nId) || m_menuActions.count(nId);
    switch (nId)
    {
    case ID_DONE: OnOK(); return true;
    case ID_CANCEL: OnCancel(); return true;
    case ID_OPEN_NOTES: OnOpenNotes(); return true;
    case ID_VIEW_OLD_CALLS: OnViewOldCalls(); return true;
    case ID_PROTECT_PHONE: OnProtectPhone(); return true;
    case ID_PROTECT_FAX: OnProtectFax(); return true;
    case ID_STATS: OnStats(); return true;
    case ID_START_CALL: OnStartCall(); return true;
    case ID_END_CALL: OnEndCall(); return true;
    case ID_CHANGE_CALLBACK: OnChangeCallback(); return true;
    case ID_NEW_PITCH: OnNewPitch(); return true;
    case ID_CHANGE_PITCH: OnChangePitch(); return true;
    case ID_CHANGE_SCHEDULED: OnChangeScheduledPitch(); return true;
    case ID_SCHEDULE: OnSchedulePitch(); return true;
    case ID_DELETE_PITCH: OnDeletePitch(); return true;
    case ID_CONTACT_INFO: OnContactInfo(); return true;
    case ID_CHANGE_TOWN: OnChangeTown(); return true;
    case ID_CUSTOMER_PROFILE: OnCustomerProfile(); return true;
    // The utility is not null here because IsCommandEnabled has required it. The name comes from
    // the record, so a name typed since loading is not used before Done has stored it.
    case ID_RECORD_AUDIO: m_pUtility->RecordAccountAudio(GetSalesText(m_record.szAccountName)); return true;
    case ID_EVENT_INFO: OnEventInfo(); return true;
    case ID_EVENT_MATERIALS: OnEventMaterials(); return true;
    case ID_EMAIL: OnEmail(); return true;
    case ID_PRINT: OnPrint(); return true;
    case ID_EXPORT: OnExport(); return true;
    case ID_IMPORT: OnImport(); return true;
    case ID_CONTRACTS: OnContracts(); return true;
    case ID_HELP: ShowSalesHelp("SalesEntryDlg"); return true;
    default: return false;
    }
}

// Gives the text for the read-only town field. In category mode the stored value is looked up and
// the category's name is shown; a value that is not found, or whose index lies beyond the names,
// is shown as stored, so an unknown category stays visible.
std::string CSalesEntryDlg::TownText() const
{
    const std::string stored = GetSalesText(m_record.szCategory);
    if (!m_pUtility || !m_pUtility->GetSettings().bCategoryMode)
        return stored;
    const int nIndex = m_config.FindCategory(stored);
    return nIndex >= 0 && nIndex < static_cast<int>(m_config.m_categoryNames.size())
               ? m_config.m_categoryNames[static_cast<size_t>(nIndex)]
               : stored;
}

void CSalesEntryDlg::LoadFromRecord()
{
    const bool bCategoryMode = m_pUtility && m_pUtility->GetSettings().bCategoryMode;
    m_pTownLabel->setText(bCategoryMode ? "Category" : "Town");
    m_pTown->setText(QString::fromStdString(TownText()));

    // Adding the first item to an empty combo box selects it, which would make OnSalesRepChanged
    // overwrite the record's rep with the first one configured. The blockers hold until this
    // method returns.
    const QSignalBlocker lastBlock(m_pLastCaller);
    const QSignalBlocker repBlock(m_pSalesRep);
    m_pLastCaller->clear();
    m_pSalesRep->clear();
    const std::string lastCaller = GetSalesText(m_record.szLastCaller);
    const std::string salesRep = GetSalesText(m_record.szSalesRep);
    // Stays -1 when no rep has the record's initials. The list then shows no selection, and OnOK
    // leaves the stored last caller alone. If several reps match, the first one wins.
    int nLast = -1;
    int nRep = -1;
    for (size_t n = 0; n < m_config.m_reps.size(); ++n)
    {
        const SalesRep& rep = m_config.m_reps[n];
        // Row n of both lists is rep n of the configuration. The selection handlers and OnOK index
        // m_reps by the row, so rows must not be skipped or sorted here.
        m_pLastCaller->addItem(QString::fromStdString(rep.strInitials));
        m_pSalesRep->addItem(QString::fromStdString(fmt::sprintf("%s %s", rep.strInitials, rep.strAlias)));
        if (nLast < 0 && SalesEqualsNoCase(rep.strInitials, lastCaller))
            nLast = static_cast<int>(n);
        if (nRep < 0 && SalesEqualsNoCase(rep.strInitials, salesRep))
            nRep = static_cast<int>(n);
    }
    m_pLastCaller->setCurrentIndex(nLast);
    m_pSalesRep->setCurrentIndex(nRep);

    // A value of 99999 or less, 0 included, leaves both edits as they were; 100000 is the first
    // one shown.
    if (m_record.nCallBackTime > 99999)
    {
        const COleDateTime callback{CTime(static_cast<std::time_t>(m_record.nCallBackTime))};
        m_pCallbackDate->SetDate(callback);
        // The seconds of the stored time are not handed on, so a callback saved as 14:30:45
        // appears as 14:30 and loses the 45 seconds once Done reads the edits back.
        m_pCallbackTime->SetTime(callback.GetHour(), callback.GetMinute(), 0, 0, kHoursAndMinutes);
    }
    RefreshPitchList();
    if (m_pUtility && !m_strCaller.empty())
    {
        // A reference, so the four reads fill the utility's own current statistics and not a copy
        // that ends with this block.
        CallerStats& stats = m_pUtility->GetCurrentCallerStats();
        m_pUtility->ReadDailyStats(m_strCaller, stats);
        m_pUtility->ReadWeeklyStats(m_strCaller, stats);
        m_pUtility->ReadMonthlyStats(m_strCaller, stats);
        m_pUtility->ReadYearlyStats(m_strCaller, stats);
    }
    // Must be set before SetEditsFromRecord, which takes the two numbers from these members and
    // the other texts from the record.
    m_strPhone = GetSalesText(m_record.szPhone);
    m_strFax = GetSalesText(m_record.szFax);
    SetEditsFromRecord();
}

// Puts the stored texts into the edits and so replaces whatever has been typed there. The numbers
// are reduced to digits before formatting, so it does not matter whether the record holds them
// with punctuation.
void CSalesEntryDlg::SetEditsFromRecord()
{
    m_edits[IDC_ACCOUNT_NAME]->setText(QString::fromStdString(GetSalesText(m_record.szAccountName)));
    m_edits[IDC_ACCOUNT_ID]->setText(QString::fromStdString(GetSalesText(m_record.szAccountId)));
    m_edits[IDC_CONTACT_NAME]->setText(QString::fromStdString(GetSalesText(m_record.szContactName)));
    m_edits[IDC_CONTACT_TITLE]->setText(QString::fromStdString(GetSalesText(m_record.szContactTitle)));
    m_edits[IDC_SUMMARY_NOTES]->setText(QString::fromStdString(GetSalesText(m_record.szSummaryNotes)));
    m_edits[IDC_BUSINESS_CODE]->setText(QString::fromStdString(GetSalesText(m_record.szBusinessCode)));
    m_pPhone->setText(QString::fromStdString(m_pPhone->FormatNumber(CPhoneEdit::GetDigits(m_strPhone))));
    m_pFax->setText(QString::fromStdString(m_pFax->FormatNumber(CPhoneEdit::GetDigits(m_strFax))));
}

// The framework's length check of the limited edits: the first text over its limit keeps the
// screen open with the focus on it.
bool CSalesEntryDlg::TakeOverEdits()
{
    for (const TextField& field : kTextFields)
    {
        QLineEdit* pEdit = m_edits[field.nId];
        if (static_cast<int>(ToText(pEdit->text()).size()) > field.nLimit)
        {
            ShowMessage(fmt::sprintf(kTooLong, field.nLimit));
            pEdit->setFocus();
            pEdit->selectAll();
            return false;
        }
    }
    // Reached when all texts fit, so a refused Done leaves the numbers held so far unchanged. The
    // record itself is not touched here; OnOK copies the digits into it.
    m_strPhone = CPhoneEdit::GetDigits(ToText(m_pPhone->text()));
    m_strFax = CPhoneEdit::GetDigits(ToText(m_pFax->text()));
    return true;
}

// Accepts the screen in a fixed order: check the texts, check the callback, close the call, then
// write the record. Each early return keeps the dialog open with the record's text fields not yet
// written by this method.
void CSalesEntryDlg::OnOK()
{
    if (!TakeOverEdits())
        return;
    // Checked before the call is closed, so that a screen kept open does not count the call twice.
    if (GetCallbackTime() < 0)
    {
        // Only negative results are refused. An empty callback gives 0 and is accepted.
        ShowMessage(kCallbackOutOfRange);
        m_pCallbackDate->setFocus();
        return;
    }
    if (m_pSession && m_pSession->CloseForDone())
        ShowPitchesChanged(true);
    // Read again because the session can set the callback edits through the ISalesCallAnswers
    // methods of this dialog. The value from before the call was closed may no longer be what the
    // screen shows.
    const int64_t callback = GetCallbackTime();
    if (callback < 0)
    {
        ShowMessage(kCallbackOutOfRange);
        m_pCallbackDate->setFocus();
        return;
    }
    SetSalesText(m_record.szAccountName, ToText(m_edits[IDC_ACCOUNT_NAME]->text()));
    SetSalesText(m_record.szAccountId, ToText(m_edits[IDC_ACCOUNT_ID]->text()));
    SetSalesText(m_record.szContactName, ToText(m_edits[IDC_CONTACT_NAME]->text()));
    // TakeOverEdits has filled m_strFax and m_strPhone with bare digits, so the record receives
    // the numbers without the formatting seen in the edits.
    SetSalesText(m_record.szFax, m_strFax);
    SetSalesText(m_record.szPhone, m_strPhone);
    SetSalesText(m_record.szSummaryNotes, ToText(m_edits[IDC_SUMMARY_NOTES]->text()));
    SetSalesText(m_record.szContactTitle, ToText(m_edits[IDC_CONTACT_TITLE]->text()));
    SetSalesText(m_record.szBusinessCode, ToText(m_edits[IDC_BUSINESS_CODE]->text()));
    // The sales rep needs no line here because OnSalesRepChanged has already stored it. The last
    // caller is stored again from the row now selected; with no selection the record keeps its
    // initials.
    const int nLast = m_pLastCaller->currentIndex();
    if (nLast >= 0 && nLast < static_cast<int>(m_config.m_reps.size()))
        SetSalesText(m_record.szLastCaller, m_config.m_reps[static_cast<size_t>(nLast)].strInitials);
    // The 32-bit field can take the value: GetCallbackTime answers -1 for moments after January
    // 2038, and negative results have returned above.
    m_record.nCallBackTime = static_cast<int32_t>(callback);
    m_callTimer.stop();
    accept();
}

void CSalesEntryDlg::OnCancel()
{
    reject();
}

void CSalesEntryDlg::reject()
{
    // Comes before QDialog::reject, so the session has finished its own closing work when DoModal
    // returns and the caller looks at the record.
    if (m_pSession)
        m_pSession->CloseForCancel();
    m_callTimer.stop();
    QDialog::reject();
}

int64_t CSalesEntryDlg::GetCallbackTime() const
{
    // Works from the text in the two edits at the moment of the call and keeps no result. A date
    // typed but not yet accepted therefore counts, and two calls can differ if the edits change in
    // between.
    return CallbackTimeOfText(m_pCallbackDate->GetText(), m_pCallbackTime->GetText());
}

void CSalesEntryDlg::OnSalesRepChanged(int nIndex)
{
    // Index -1, which a combo box reports when nothing is selected, must not reach the cast to
    // size_t, where it would become a huge index.
    if (nIndex >= 0 && nIndex < static_cast<int>(m_config.m_reps.size()))
        SetSalesText(m_record.szSalesRep, m_config.m_reps[static_cast<size_t>(nIndex)].strInitials);
}

void CSalesEntryDlg::OnLastCallerChosen(int nIndex)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_config.m_reps.size()))
        SetSalesText(m_record.szLastCaller, m_config.m_reps[static_cast<size_t>(nIndex)].strInitials);
}

// Lets the user pick a category or a town, depending on the settings; both are kept in szCategory.
// Cancelling the selector changes neither the record nor the field, while a choice is stored at
// once without waiting for Done.
void CSalesEntryDlg::OnChangeTown()
{
    const bool bCategoryMode = m_pUtility && m_pUtility->GetSettings().bCategoryMode;
    if (bCategoryMode)
    {
        CSalesCategorySelector selector(m_config.m_categoryNames, m_config.m_categoryCodes, this);
        if (selector.DoModal() != QDialog::Accepted)
            return;
        SetSalesText(m_record.szCategory, selector.m_strChosen);
        // The record has received the chosen text, but the field shows the name at the chosen
        // index. Without a valid index the chosen text itself is shown, the same fallback as in
        // TownText.
        m_pTown->setText(QString::fromStdString(
            selector.m_nChosen >= 0 && selector.m_nChosen < static_cast<int>(m_config.m_categoryNames.size())
                ? m_config.m_categoryNames[static_cast<size_t>(selector.m_nChosen)]
                : selector.m_strChosen));
        return;
    }
    // A copy, so cutting the names does not alter the configuration. They are cut before the
    // selector opens, so the name picked is exactly the text stored; an empty name stays empty.
    std::vector<std::string> towns = m_config.m_towns;
    for (std::string& town : towns)
        town = town.substr(0, SalesConfig::kTownLength);
    CSalesCategorySelector selector(towns, this);
    if (selector.DoModal() != QDialog::Accepted)
        return;
    SetSalesText(m_record.szCategory, selector.m_strChosen);
    m_pTown->setText(QString::fromStdString(selector.m_strChosen));
}

void CSalesEntryDlg::OnContactInfo()
{
    // Filled by position but read back by enumerator below, so the order here must follow the
    // field order of CSalesContactDlg. A swap would move one field's text into another.
    std::array<std::string, CSalesContactDlg::fieldCount> texts = {
        GetSalesText(m_record.szContactName), GetSalesText(m_record.szAccountName), GetSalesText(m_record.szAddress1),
        GetSalesText(m_record.szAddress2),    GetSalesText(m_record.szCity),        GetSalesText(m_record.szState),
        GetSalesText(m_record.szZip),         GetSalesText(m_record.szEmail)};
    CSalesContactDlg dialog(texts, this);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    const auto& out = dialog.m_texts;
    SetSalesText(m_record.szContactName, out[CSalesContactDlg::contact]);
    SetSalesText(m_record.szAccountName, out[CSalesContactDlg::account]);
    SetSalesText(m_record.szAddress1, out[CSalesContactDlg::address1]);
    SetSalesText(m_record.szAddress2, out[CSalesContactDlg::address2]);
    SetSalesText(m_record.szCity, out[CSalesContactDlg::city]);
    SetSalesText(m_record.szState, out[CSalesContactDlg::state]);
    SetSalesText(m_record.szZip, out[CSalesContactDlg::zip]);
    SetSalesText(m_record.szEmail, out[CSalesContactDlg::email]);
}

void CSalesEntryDlg::OnStats()
{
    // The arguments are matched to kStatsForm by position: three counts, the ratio, four amounts
    // already formatted as text, and three counts of failed attempts. A line added to the form
    // needs its argument at the same place.
    ShowMessage(fmt::sprintf(kStatsForm, m_record.nTotalCalls, m_record.nTotalPitches, m_record.nTotalBuys,
                             unsigned{m_record.nCloseRatio}, FormatDollars(m_record.nLargestYesAmount),
                             FormatDollars(m_record.nSmallestYesAmount), FormatDollars(m_record.nTotalAmountBought),
                             FormatDollars(m_record.nAmountPerCall), m_record.nBusyCalls, m_record.nNotInCalls,
                             m_record.nVoiceMailCalls));
}

void CSalesEntryDlg::OnTimer(int nId)
{
    if (nId == kCallTimer)
    {
        // The clock field is rewritten only when the session's Tick returns true. The title is
        // refreshed on each tick while smart dial is on, with or without a session.
        if (m_pSession && m_pSession->Tick())
            m_pCallClock->setText(QString::fromStdString(m_pSession->CallClockText()));
        if (IsSmartDialOn())
            ShowSmartDialTitle();
        return;
    }
    if (nId != kColumnTimer)
        return;
    // Compares the list's widths with the last known ones. If the date column is dragged from 70
    // to 85, the next tick puts 85 into m_widths and writes all nine widths to the settings; later
    // ticks find no difference and write nothing. Without a settings cache the new widths are
    // still remembered for the life of the screen.
    bool bChanged = false;
    for (int n = 0; n < kColumnCount; ++n)
    {
        const int nWidth = m_pPitchList->columnWidth(n);
        if (nWidth != m_widths[static_cast<size_t>(n)])
        {
            m_widths[static_cast<size_t>(n)] = nWidth;
            bChanged = true;
        }
    }
    if (!bChanged || !m_settings.pIniCache)
        return;
    for (int n = 0; n < kColumnCount; ++n)
        m_settings.pIniCache->PutInt(kWidthSection, kPitchColumns[n].key, m_widths[static_cast<size_t>(n)]);
}

// Newest first; scheduled pitches (later than now) in navy win over the yes and no colours.
// A coloured row is drawn in its colour and bold.
void CSalesEntryDlg::RefreshPitchList()
{
    m_pPitchList->DeleteAllItems();
    // Forgets the old rows first, so that rows beyond the current pitches map to -1 and not to a
    // slot from an earlier fill.
    m_rowSlots.fill(-1);
    // A pitch count larger than the ring still gives at most kPitchRingSize rows, because the ring
    // holds no more than that.
    const int nRows = std::min<int>(m_record.nPitchCount, kPitchRingSize);
    const int32_t multiplier = m_pUtility ? m_pUtility->GetSettings().nPitchAmountMultiplier : 1;
    const SalesSettings settings = m_pUtility ? m_pUtility->GetSettings() : SalesSettings{};
    const std::time_t now = Now();
    // The write position is one past the newest pitch, so the loop steps back before reading. From
    // position 2 it visits slots 1 and 0 and then wraps to kPitchRingSize - 1. The remainder keeps
    // the start inside the ring.
    int nSlot = m_record.nPitchWritePosition % kPitchRingSize;
    for (int nRow = 0; nRow < nRows; ++nRow)
    {
        nSlot = nSlot == 0 ? kPitchRingSize - 1 : nSlot - 1;
        // Keeps the ring slot behind each list row. Row 0 is the newest pitch and not slot 0, so a
        // selected row has to be translated through this table.
        m_rowSlots[static_cast<size_t>(nRow)] = nSlot;
        const SalesPitch& pitch = m_record.pitches[static_cast<size_t>(nSlot)];
        // localtime_r takes a pointer to time_t, so the stored time is first copied into a
        // variable of that type.
        const std::time_t t = pitch.nTime;
        std::tm local{};
        localtime_r(&t, &local);
        // Null for an event id that is not configured. The row still shows the number and leaves
        // the event's name blank.
        const SalesEventSlot* event = m_config.GetEvent(pitch.nEventId);
        // One text per entry of kPitchColumns, in the same order. The year is reduced to two
        // digits, so a tm_year of 126 becomes 2026 and prints as 26. The length is divided by 60.0
        // to keep the fraction: 90 seconds show as 1.5.
        const std::string cells[kColumnCount] = {
            fmt::sprintf("%02u/%02u/%02u", local.tm_mon + 1, local.tm_mday, (local.tm_year + 1900) % 100),
            GetSalesText(pitch.szCaller),
            fmt::sprintf("%02u:%02u", local.tm_hour, local.tm_min),
            fmt::sprintf("%2.1f", pitch.nCallLength / 60.0),
            fmt::sprintf("%u", unsigned{pitch.nEventId}),
            event ? event->strShortName : std::string(),
            PitchTypeName(pitch.chType, settings),
            fmt::sprintf("%d", PitchAmount(pitch, multiplier)),
            GetSalesText(pitch.szNote),
        };
        // The row must be inserted with its first cell before the other cells can be set.
        m_pPitchList->InsertItem(nRow, QString::fromStdString(cells[0]));
        for (int n = 1; n < kColumnCount; ++n)
            m_pPitchList->SetItemText(nRow, n, QString::fromStdString(cells[n]));
        std::optional<COLORREF> colour;
        if (IsNoPitch(pitch.chType))
            colour = RGB(128, 0, 0);
        if (IsYesPitch(pitch.chType))
            colour = RGB(0, 128, 0);
        // Has to remain the last of the three tests, since each one overwrites the colour before
        // it. A pitch timed exactly at the current second does not count as scheduled.
        if (t > now)
            colour = RGB(0, 0, 128);
        if (colour)
        {
            // A row for which none of the tests held gets neither colour nor bold and keeps the
            // list's own look.
            m_pPitchList->SetRowTextColor(nRow, *colour);
            m_pPitchList->SetRowStyle(nRow, kColouredRowStyle);
        }
    }
}

// The profile sheet reads the account's copy in the sales database, so the copy is brought up to
// date first; a database that cannot be reached has been reported by then.
void CSalesEntryDlg::OnCustomerProfile()
{
    // Uses the utility without a test, because IsCommandEnabled lets this command through only
    // when m_bProfileAvailable is set. A direct caller has to make sure of that itself.
    m_pUtility->CopyRecordToDatabase(m_record);
    if (!m_pUtility->IsDatabaseConnected())
        return;
    CSalesProfileMasterPropSheet sheet(m_record, m_pUtility->GetSettings().strSalesDatabasePath,
                                       m_pUtility->GetPrompts(), this);
    sheet.DoModal();
}
