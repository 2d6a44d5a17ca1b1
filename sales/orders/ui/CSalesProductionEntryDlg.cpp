/*
 * Takes a production order from the form and checks it before handing it over in m_order. The
 * constructor reads the clock once into m_opened, fills the form from the account and the
 * settings, and registers plain line edits in m_edits. OnOK checks in a fixed order: job type,
 * lead time with a possible override through AskOverride, then contract dates. A failed check
 * returns false with the dialog open and m_order untouched; after the last one TakeFields copies
 * the controls and accept() ends the dialog. Stations use parallel arrays sharing one index.
 */
#include "sales/orders/ui/CSalesProductionEntryDlg.h"

#include "sales/orders/ui/CSalesProdPasswordDlg.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{

OrderDate FromQDate(const QDate& date)
{
    return {date.year(), date.month(), date.day()};
}

// Whole minutes only, as the edits show HH:mm: 14:30 gives 50400 + 1800 = 52200. Seconds the
// widget may still hold from the opening time are dropped.
int Seconds(const QTime& time)
{
    return time.hour() * 3600 + time.minute() * 60;
}

// Qt selects the first item when an empty combo is filled, so the result starts on its first
// entry; the two delivery combos therefore begin at None.
QComboBox* MakeCombo(QWidget* pParent, const QStringList& entries, bool bSorted)
{
    auto* pCombo = new QComboBox(pParent);
    pCombo->setEditable(true);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    QStringList items = entries;
    if (bSorted)
        items.sort();
    pCombo->addItems(items);
    return pCombo;
}

// Builds one row of radio buttons as its own group. The rows share one parent, so without the
// groups Qt would allow only one checked button across all of them.
QButtonGroup* MakeRadios(QWidget* pParent, QGridLayout* pGrid, int nRow, const char* title,
                         const QStringList& captions)
{
    auto* pGroup = new QButtonGroup(pParent);
    pGrid->addWidget(new QLabel(title, pParent), nRow, 0);
    for (int i = 0; i < captions.size(); ++i)
    {
        auto* pButton = new QRadioButton(captions[i], pParent);
        // The id is the caption's position, which Choice returns: for the Time row 0 is :60 and 3
        // is :10. Ids assigned by Qt itself are negative and would read as no choice.
        pGroup->addButton(pButton, i);
        pGrid->addWidget(pButton, nRow, i + 1);
    }
    return pGroup;
}

// checkedId() is -1 until a button is picked, and a click cannot uncheck a button of an exclusive
// group, so kNoChoice means the user picked nothing in that row.
int Choice(const QButtonGroup* pGroup)
{
    const int nId = pGroup->checkedId();
    return nId < 0 ? ProductionOrder::kNoChoice : nId;
}

} // namespace

// m_opened is set by calling m_now, so the class must declare m_now before m_opened: members are
// initialized in declaration order, whatever the order written here.
CSalesProductionEntryDlg::CSalesProductionEntryDlg(const SalesEntry& record, ProductionSettings settings,
                                                   std::function<std::time_t()> now, QWidget* pParent)
    : QDialog(pParent), m_settings(std::move(settings)), m_now(std::move(now)), m_opened(m_now())
{
    setWindowTitle("Production Entry Form");
    auto* pLayout = new QVBoxLayout(this);

    auto* pTop = new QGridLayout;
    pLayout->addLayout(pTop);
    m_pJobType = new QComboBox(this);
    m_pJobType->setEditable(true);
    m_pJobType->setInsertPolicy(QComboBox::NoInsert);
    // OnOK looks the job up by this exact text and uses the item's index on jobTypes, so keep the
    // items in that order. A job named Spot with 3 shifts reads "Spot 3 Shifts".
    for (const ProductionJobType& job : m_settings.jobTypes)
        m_pJobType->addItem(QString::fromStdString(fmt::sprintf("%s %d Shifts", job.strName, job.nShifts)));
    // Without job types nothing is selected, and OnOK refuses whatever is typed because findText
    // has no entry to match.
    m_pJobType->setCurrentIndex(m_settings.jobTypes.empty() ? -1 : 0);
    pTop->addWidget(new QLabel("Job Type", this), 0, 0);
    pTop->addWidget(m_pJobType, 0, 1);
    m_pPhysicalDelivery = MakeCombo(this, {"None", "Tape", "Dat", "CD"}, false);
    pTop->addWidget(new QLabel("Physical Delivery", this), 0, 2);
    pTop->addWidget(m_pPhysicalDelivery, 0, 3);
    m_pEDelivery = MakeCombo(
        this, {"None", "Spot Taxi", "Commercial Recording", "WSB", "DGS", "Quillaton", "Prophet", "Other"}, false);
    pTop->addWidget(new QLabel("EDelivery", this), 0, 4);
    pTop->addWidget(m_pEDelivery, 0, 5);

    auto* pClient = new QGridLayout;
    pLayout->addLayout(pClient);
    using P = ProductionOrder;
    AddEdit(pClient, 0, 0, "Client", &P::strClient, GetSalesText(record.szAccountName));
    AddEdit(pClient, 0, 1, "Adv #", &P::strAdvertiser, GetSalesText(record.szAccountId));
    AddEdit(pClient, 0, 2, "Est #", &P::strEstimate, {});
    AddEdit(pClient, 1, 0, "Contact", &P::strContact, GetSalesText(record.szContactName));
    AddEdit(pClient, 1, 1, "Address", &P::strAddress, GetSalesText(record.szAddress1));
    AddEdit(pClient, 1, 2, "City", &P::strCity, GetSalesText(record.szCity));
    AddEdit(pClient, 2, 0, "State", &P::strState, GetSalesText(record.szState));
    AddEdit(pClient, 2, 1, "Zip", &P::strZip, GetSalesText(record.szZip));
    AddEdit(pClient, 2, 2, "Fax", &P::strFax, GetSalesText(record.szFax));
    AddEdit(pClient, 3, 0, "Phone", &P::strPhone, GetSalesText(record.szPhone));
    AddEdit(pClient, 3, 1, "Email", &P::strEmail, GetSalesText(record.szEmail));
    AddEdit(pClient, 3, 2, "Account Mgr", &P::strAccountManager, GetSalesText(record.szSalesRep));
    AddEdit(pClient, 4, 0, "Ext#", &P::strExtension, {});
    AddEdit(pClient, 4, 1, "SLS#", &P::strSalesNumber, {});
    AddEdit(pClient, 4, 2, "Prod", &P::strProducer, {});

    const QDateTime opened = QDateTime::fromSecsSinceEpoch(m_opened);
    const QDate last(2036, 12, 31);
    auto* pDates = new QGridLayout;
    pLayout->addLayout(pDates);
    auto* pToday = new QDateTimeEdit(opened, this);
    pToday->setEnabled(false);
    pDates->addWidget(new QLabel("Today", this), 0, 0);
    pDates->addWidget(pToday, 0, 1);
    auto makeDate = [&](bool bLimited) {
        auto* pDate = new QDateEdit(opened.date(), this);
        // The popup has to be on before calendarWidget() is called below, which returns null
        // without it.
        pDate->setCalendarPopup(true);
        pDate->setDisplayFormat("MM/dd/yyyy");
        if (bLimited)
            pDate->setDateRange(opened.date(), last);
        return pDate;
    };
    auto makeTime = [&] {
        auto* pTime = new QTimeEdit(opened.time(), this);
        pTime->setDisplayFormat("HH:mm");
        return pTime;
    };
    m_pStartDate = makeDate(true);
    m_pStartTime = makeTime();
    m_pDateNeeded = makeDate(true);
    m_pTimeNeeded = makeTime();
    pDates->addWidget(new QLabel("Start Date/Time", this), 1, 0);
    pDates->addWidget(m_pStartDate, 1, 1);
    pDates->addWidget(m_pStartTime, 1, 2);
    pDates->addWidget(new QLabel("Date/Time Needed", this), 2, 0);
    pDates->addWidget(m_pDateNeeded, 2, 1);
    pDates->addWidget(m_pTimeNeeded, 2, 2);
    // A date taken from the drop-down by mouse or by the keyboard (Enter) closes it alike.
    connect(m_pStartDate->calendarWidget(), &QCalendarWidget::clicked, this, [this] { OnStartDateChosen(); });
    connect(m_pStartDate->calendarWidget(), &QCalendarWidget::activated, this, [this] { OnStartDateChosen(); });

    auto* pStations = new QGridLayout;
    pLayout->addLayout(pStations);
    for (size_t k = 0; k < ProductionSettings::kStations; ++k)
    {
        // Two blocks of five stations, four rows each: k = 7 lands in column 2 with its label in
        // row 4, number in row 5, start in row 6 and end in row 7.
        const int nRow = k < 5 ? 0 : 4;
        const int nColumn = static_cast<int>(k % 5);
        const std::string& label = m_settings.strLabels[k];
        m_labels[k] = new QLabel(QString::fromStdString(label), this);
        m_labels[k]->setVisible(false);
        m_contractNumbers[k] = new QLineEdit(this);
        m_contractNumbers[k]->setMaxLength(8);
        m_contractNumbers[k]->setEnabled(false);
        m_contractStarts[k] = makeDate(false);
        m_contractEnds[k] = makeDate(false);
        m_contractStarts[k]->setEnabled(false);
        m_contractEnds[k]->setEnabled(false);
        // A station configured with an empty label cannot take a contract.
        if (!label.empty())
        {
            m_labels[k]->setVisible(true);
            m_contractNumbers[k]->setEnabled(true);
        }
        // k is captured by value, since the slot runs after the loop variable is gone. Clearing
        // the number disables the dates again but keeps their values.
        connect(m_contractNumbers[k], &QLineEdit::textChanged, this, [this, k](const QString& text) {
            m_contractStarts[k]->setEnabled(!text.isEmpty());
            m_contractEnds[k]->setEnabled(!text.isEmpty());
        });
        pStations->addWidget(m_labels[k], nRow, nColumn);
        pStations->addWidget(m_contractNumbers[k], nRow + 1, nColumn);
        pStations->addWidget(m_contractStarts[k], nRow + 2, nColumn);
        pStations->addWidget(m_contractEnds[k], nRow + 3, nColumn);
    }

    auto* pKinds = new QGridLayout;
    pLayout->addLayout(pKinds);
    m_pProductionKind = MakeRadios(this, pKinds, 0, "Production:", {"Dubs", "Production", "Other"});
    m_pNewKind = MakeRadios(this, pKinds, 1, "New:", {"New", "Revision", "Other"});
    m_pLength = MakeRadios(this, pKinds, 2, "Time:", {":60", ":30", ":15", ":10"});

    auto* pExtras = new QGridLayout;
    pLayout->addLayout(pExtras);
    m_pAddTag = new QCheckBox("Add Tag", this);
    pExtras->addWidget(m_pAddTag, 0, 0);
    m_pScript = MakeCombo(this, {"None", "Supplied Finish Script", "AE Written", "Production Written"}, true);
    // Clears the preselected entry, so an untouched Script reaches the order as an empty string
    // and not as "AE Written", the first after sorting. Voice is treated alike.
    m_pScript->setCurrentIndex(-1);
    pExtras->addWidget(new QLabel("Script", this), 0, 1);
    pExtras->addWidget(m_pScript, 0, 2);
    m_pVoice = MakeCombo(this, {"Male", "Female", "Either", "Both"}, true);
    m_pVoice->setCurrentIndex(-1);
    pExtras->addWidget(new QLabel("Voice", this), 0, 3);
    pExtras->addWidget(m_pVoice, 0, 4);
    m_pMusic = new QCheckBox("Music", this);
    pExtras->addWidget(m_pMusic, 1, 0);
    m_pMusicType = new QLineEdit(this);
    pExtras->addWidget(m_pMusicType, 1, 1, 1, 2);
    pLayout->addWidget(new QLabel("Specific Continnuity/special production needs:", this));
    m_pSpecialNeeds = new QPlainTextEdit(this);
    pLayout->addWidget(m_pSpecialNeeds);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Registers the edit under its member so that TakeFields copies it. Label and edit take columns 2n
// and 2n + 1, so nColumn 2 uses columns 4 and 5.
QLineEdit* CSalesProductionEntryDlg::AddEdit(QGridLayout* pGrid, int nRow, int nColumn, const char* label,
                                             std::string ProductionOrder::*field, const std::string& text)
{
    auto* pEdit = new QLineEdit(QString::fromStdString(text), this);
    pGrid->addWidget(new QLabel(label, this), nRow, nColumn * 2);
    pGrid->addWidget(pEdit, nRow, nColumn * 2 + 1);
    m_edits.emplace_back(field, pEdit);
    return pEdit;
}

// Null for a member without a registered edit, such as strMusicType, whose widget is kept in its
// own pointer.
QLineEdit* CSalesProductionEntryDlg::Edit(std::string ProductionOrder::*field) const
{
    for (const auto& [member, pEdit] : m_edits)
        if (member == field)
            return pEdit;
    return nullptr;
}

// Overwrites the dates of every station, those edited by hand and those still disabled included,
// so a contract number typed later finds the chosen start date already in place.
void CSalesProductionEntryDlg::OnStartDateChosen()
{
    for (size_t k = 0; k < ProductionSettings::kStations; ++k)
    {
        m_contractStarts[k]->setDate(m_pStartDate->date());
        m_contractEnds[k]->setDate(m_pStartDate->date());
    }
}

bool CSalesProductionEntryDlg::OnOK()
{
    // The combo is editable, so its current index need not fit its text. Searching for the text
    // lets only a configured job through and gives the index into jobTypes.
    const int nJob = m_pJobType->findText(m_pJobType->currentText(), Qt::MatchExactly);
    if (m_pJobType->currentText().isEmpty() || nJob < 0)
    {
        m_hooks.MessageBox(kChooseJobType);
        return false;
    }
    LeadTimeOrder lead;
    // The clock is read again at each press while m_opened stays fixed, so time spent in the open
    // form counts in the check.
    lead.now = m_now();
    lead.opened = m_opened;
    lead.dateNeeded = FromQDate(m_pDateNeeded->date());
    lead.nTimeNeeded = Seconds(m_pTimeNeeded->time());
    lead.nJobShifts = m_settings.jobTypes[static_cast<size_t>(nJob)].nShifts;
    const LeadTimeAnswer answer = CheckLeadTime(m_settings, lead);
    const bool bOverridden = answer.result == LeadTimeResult::tooEarly;
    if (bOverridden)
    {
        // Without a configured password there is no override to offer.
        if (!m_settings.strPassword)
        {
            m_hooks.MessageBox(EarliestDateMessage(answer.earliest) + "\r\n" + kNoPassword);
            return false;
        }
        if (!AskOverride(EarliestDateMessage(answer.earliest), *m_settings.strPassword))
            return false;
    }

    ContractDates dates;
    dates.dateNeeded = lead.dateNeeded;
    dates.nTimeNeeded = lead.nTimeNeeded;
    dates.startDate = FromQDate(m_pStartDate->date());
    dates.nStartTime = Seconds(m_pStartTime->time());
    for (size_t k = 0; k < ProductionSettings::kStations; ++k)
        dates.contracts[k] = {m_contractNumbers[k]->text().toStdString(), FromQDate(m_contractStarts[k]->date()),
                              FromQDate(m_contractEnds[k]->date())};
    // The supervisor's word takes the order as it stands: the dates are checked only on an
    // order the lead time accepts.
    const DateCheckFailure failure = bOverridden ? DateCheckFailure{} : CheckContractDates(dates);
    if (failure.field != DateField::none)
    {
        m_hooks.MessageBox(failure.strMessage);
        // nContract counts from 1, so contract 3 gives k = 2. A failure that names no contract
        // leaves it at 0, and the condition then yields 0 where 0 - 1 would wrap to a huge index.
        const size_t k = static_cast<size_t>(failure.nContract > 0 ? failure.nContract - 1 : 0);
        QWidget* pFocus = failure.field == DateField::startDate   ? static_cast<QWidget*>(m_pStartDate)
                          : failure.field == DateField::startTime ? static_cast<QWidget*>(m_pStartTime)
                          : failure.field == DateField::contractStart ? static_cast<QWidget*>(m_contractStarts[k])
                                                                       : static_cast<QWidget*>(m_contractEnds[k]);
        pFocus->setFocus();
        return false;
    }
    // Nothing below can refuse the order, so m_order never holds values from an attempt that
    // failed a check.
    TakeFields();
    m_order.startDate = dates.startDate;
    m_order.nStartTime = dates.nStartTime;
    m_order.dateNeeded = dates.dateNeeded;
    m_order.nTimeNeeded = dates.nTimeNeeded;
    m_order.contracts = dates.contracts;
    accept();
    return true;
}

// True only when the password dialog was accepted. That dialog gets the hooks of this one, so its
// invalid-password message takes the same route as the messages shown here.
bool CSalesProductionEntryDlg::AskOverride(const std::string& message, const std::string& password)
{
    CSalesProdPasswordDlg dialog(message, password, this);
    dialog.SetUiHooks(m_hooks);
    // m_runDialog, when set, takes the place of the modal exec() and has to return a QDialog
    // result code.
    const int nResult = m_runDialog ? m_runDialog(dialog) : dialog.exec();
    return nResult == QDialog::Accepted;
}

// Copies everything but the dates and contracts, which OnOK stores itself from the values it has
// checked.
void CSalesProductionEntryDlg::TakeFields()
{
    for (const auto& [field, pEdit] : m_edits)
        m_order.*field = pEdit->text().toStdString();
    m_order.strJobType = m_pJobType->currentText().toStdString();
    m_order.strPhysicalDelivery = m_pPhysicalDelivery->currentText().toStdString();
    m_order.strEDelivery = m_pEDelivery->currentText().toStdString();
    m_order.strScript = m_pScript->currentText().toStdString();
    m_order.strVoice = m_pVoice->currentText().toStdString();
    m_order.strMusicType = m_pMusicType->text().toStdString();
    m_order.bMusic = m_pMusic->isChecked();
    m_order.bAddTag = m_pAddTag->isChecked();
    m_order.strSpecialNeeds = m_pSpecialNeeds->toPlainText().toStdString();
    // Kept with the order so that contracts[k] can be matched to its station's label without the
    // settings.
    m_order.strLabels = m_settings.strLabels;
    m_order.nProductionKind = Choice(m_pProductionKind);
    m_order.nNewKind = Choice(m_pNewKind);
    m_order.nLength = Choice(m_pLength);
}
