/*
 * Collects the details of a career fair booth into an EventOrder, starting from the open account's
 * data. The constructor builds the form; AddEdit ties each line edit to an EventOrder member in
 * m_edits, Edit looks it up there, and OnOK copies the whole list into m_order. Choosing an event
 * fills the date, and choosing a category refills the positions and the read-only web fields.
 * Combos, check boxes and the notes box are not in m_edits, so a new one needs its own line in
 * OnOK.
 */
#include "sales/orders/ui/CSalesJobFairDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <fmt/printf.h>

namespace
{

// Builds a combo that also takes free text. NoInsert keeps typed text out of the list, so an
// entry's index still matches the list it was filled from.
QComboBox* MakeCombo(QWidget* pParent, QStringList entries, bool bSorted)
{
    auto* pCombo = new QComboBox(pParent);
    pCombo->setEditable(true);
    pCombo->setInsertPolicy(QComboBox::NoInsert);
    // A plain string sort, so the lunch list reads None, One, Three, Two and the resumes list
    // Computer Media, None, Paper.
    if (bSorted)
        entries.sort();
    pCombo->addItems(entries);
    // Qt selects the first item when an empty combo gets its entries; -1 undoes that, so a combo
    // left alone yields an empty string and not its first entry.
    pCombo->setCurrentIndex(-1);
    return pCombo;
}

} // namespace

CSalesJobFairDlg::CSalesJobFairDlg(const SalesEntry& record, std::vector<CareerFairEvent> events, QWidget* pParent)
    : QDialog(pParent), m_events(std::move(events))
{
    setWindowTitle("Event Entry Form");
    auto* pLayout = new QVBoxLayout(this);
    auto* pGrid = new QGridLayout;
    pLayout->addLayout(pGrid);

    m_pEvent = MakeCombo(this, {}, false);
    // Filled in the order of m_events and left unsorted, because OnEventChosen uses the combo's
    // index on that vector. The parameter has been moved from, so the member is read here.
    for (const CareerFairEvent& event : m_events)
        m_pEvent->addItem(QString::fromStdString(event.strName));
    pGrid->addWidget(new QLabel("Event", this), 0, 0);
    pGrid->addWidget(m_pEvent, 0, 1);
    AddEdit(pGrid, 0, 1, "Event Date", &EventOrder::strEventDate, {}, true);
    m_pBoothType = MakeCombo(this, {"10X10", "10X15", "15X20"}, false);
    pGrid->addWidget(new QLabel("Booth Type", this), 1, 0);
    pGrid->addWidget(m_pBoothType, 1, 1);
    m_pPackageType = MakeCombo(this, {"Title Sponsor", "Sponsor", "Gold", "Silver", "Bronze"}, false);
    pGrid->addWidget(new QLabel("Package Type", this), 1, 2);
    pGrid->addWidget(m_pPackageType, 1, 3);

    using E = EventOrder;
    AddEdit(pGrid, 2, 0, "Client", &E::strClient, GetSalesText(record.szAccountName));
    AddEdit(pGrid, 2, 1, "Adv #", &E::strAdvertiser, GetSalesText(record.szAccountId));
    AddEdit(pGrid, 3, 0, "Contact", &E::strContact, GetSalesText(record.szContactName));
    AddEdit(pGrid, 3, 1, "Est #", &E::strEstimate, {});
    AddEdit(pGrid, 4, 0, "Address", &E::strAddress, GetSalesText(record.szAddress1));
    AddEdit(pGrid, 4, 1, "City", &E::strCity, GetSalesText(record.szCity));
    AddEdit(pGrid, 5, 0, "State", &E::strState, GetSalesText(record.szState));
    AddEdit(pGrid, 5, 1, "Zip", &E::strZip, GetSalesText(record.szZip));
    AddEdit(pGrid, 6, 0, "Fax", &E::strFax, GetSalesText(record.szFax));
    AddEdit(pGrid, 6, 1, "Phone", &E::strPhone, GetSalesText(record.szPhone));
    AddEdit(pGrid, 7, 0, "Email", &E::strEmail, GetSalesText(record.szEmail));
    AddEdit(pGrid, 7, 1, "SLS#", &E::strSalesNumber, {});
    AddEdit(pGrid, 8, 0, "Account Mgr", &E::strAccountManager, GetSalesText(record.szSalesRep));
    AddEdit(pGrid, 8, 1, "Ext#", &E::strExtension, {});

    m_pCategory = MakeCombo(this, {}, false);
    for (const auto& industry : CareerFairIndustries())
        m_pCategory->addItem(QString::fromStdString(industry.first));
    m_pPosition = MakeCombo(this, {}, false);
    pGrid->addWidget(new QLabel("Category", this), 9, 0);
    pGrid->addWidget(m_pCategory, 9, 1);
    pGrid->addWidget(new QLabel("Position", this), 9, 2);
    pGrid->addWidget(m_pPosition, 9, 3);

    // The web fields start with the same account data as Client, Contact and Email but are
    // separate members, so editing one side leaves the other unchanged.
    AddEdit(pGrid, 10, 0, "Company Name", &E::strWebCompany, GetSalesText(record.szAccountName));
    AddEdit(pGrid, 10, 1, "Web Category", &E::strWebCategory, {}, true);
    AddEdit(pGrid, 11, 0, "Web Contact", &E::strWebContact, GetSalesText(record.szContactName));
    AddEdit(pGrid, 11, 1, "Web Position", &E::strWebPosition, {}, true);
    AddEdit(pGrid, 12, 0, "Web Email", &E::strWebEmail, GetSalesText(record.szEmail));
    AddEdit(pGrid, 12, 1, "Web Address", &E::strWebAddress, {});

    m_pElectricity = new QCheckBox("Electricity ($35)", this);
    m_pBalloons = new QCheckBox("Balloons ($35)", this);
    pGrid->addWidget(m_pElectricity, 13, 0);
    pGrid->addWidget(m_pBalloons, 13, 1);
    AddEdit(pGrid, 13, 1, "Balloon Color", &E::strBalloonColor, {});
    AddEdit(pGrid, 14, 0, "Table Sign", &E::strTableSign, {});
    m_pLunch = MakeCombo(this, {"None", "One", "Two", "Three"}, true);
    m_pResumes = MakeCombo(this, {"None", "Paper", "Computer Media"}, true);
    pGrid->addWidget(new QLabel("Lunch", this), 15, 0);
    pGrid->addWidget(m_pLunch, 15, 1);
    pGrid->addWidget(new QLabel("Resumes", this), 15, 2);
    pGrid->addWidget(m_pResumes, 15, 3);
    pLayout->addWidget(new QLabel("Other Needs", this));
    m_pNeeds = new QPlainTextEdit(this);
    pLayout->addWidget(m_pNeeds);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pLayout->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // setCurrentIndex does not emit activated, so the handlers are called by hand to fill the
    // dependent fields. This has to come after the AddEdit calls, because the handlers write to
    // edits that must already be in m_edits.
    m_pCategory->setCurrentIndex(0);
    OnCategoryChosen(0);
    if (!m_events.empty())
    {
        m_pEvent->setCurrentIndex(0);
        OnEventChosen(0);
    }
    // Only a choice from the list changes the positions; leaving a combo copies what it holds.
    connect(m_pCategory, qOverload<int>(&QComboBox::activated), this, &CSalesJobFairDlg::OnCategoryChosen);
    connect(m_pEvent, qOverload<int>(&QComboBox::activated), this, &CSalesJobFairDlg::OnEventChosen);
    connect(m_pCategory->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Edit(&EventOrder::strWebCategory)->setText(m_pCategory->currentText()); });
    connect(m_pPosition->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Edit(&EventOrder::strWebPosition)->setText(m_pPosition->currentText()); });
}

// Places a label and its edit in the right half of the grid: columns 4 and 5 for nColumn 0, 6 and
// 7 for nColumn 1. Columns 0 to 3 are left to the combos and check boxes, so Event and Event Date
// can share row 0.
void CSalesJobFairDlg::AddEdit(QGridLayout* pGrid, int nRow, int nColumn, const char* label,
                               std::string EventOrder::*field, const std::string& text, bool bReadOnly)
{
    auto* pEdit = new QLineEdit(QString::fromStdString(text), this);
    pEdit->setReadOnly(bReadOnly);
    pGrid->addWidget(new QLabel(label, this), nRow, nColumn * 2 + 4);
    pGrid->addWidget(pEdit, nRow, nColumn * 2 + 5);
    // This entry is what makes OnOK read the edit. Add each member once: with two entries Edit
    // would return the first while OnOK kept the last.
    m_edits.emplace_back(field, pEdit);
}

// Searches by member pointer; null for a member that has no edit from AddEdit.
QLineEdit* CSalesJobFairDlg::Edit(std::string EventOrder::*field) const
{
    for (const auto& [member, pEdit] : m_edits)
        if (member == field)
            return pEdit;
    return nullptr;
}

void CSalesJobFairDlg::OnCategoryChosen(int nIndex)
{
    const auto& industries = CareerFairIndustries();
    // Nothing selected (-1) or an index past the list leaves the positions and web fields as they
    // are.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= industries.size())
        return;
    // clear() also empties the combo's text, so a category without positions gives an empty
    // position and web position.
    m_pPosition->clear();
    for (const std::string& position : industries[static_cast<size_t>(nIndex)].second)
        m_pPosition->addItem(QString::fromStdString(position));
    m_pPosition->setCurrentIndex(0);
    Edit(&EventOrder::strWebCategory)->setText(m_pCategory->currentText());
    Edit(&EventOrder::strWebPosition)->setText(m_pPosition->currentText());
}

void CSalesJobFairDlg::OnEventChosen(int nIndex)
{
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_events.size())
        return;
    const OrderDate& date = m_events[static_cast<size_t>(nIndex)].date;
    // March 7, 2025 becomes 03/07/2025. OnOK reads the edit back, so this text is also what the
    // order carries.
    Edit(&EventOrder::strEventDate)
        ->setText(QString::fromStdString(fmt::sprintf("%02d/%02d/%04d", date.nMonth, date.nDay, date.nYear)));
}

void CSalesJobFairDlg::OnOK()
{
    for (const auto& [field, pEdit] : m_edits)
        m_order.*field = pEdit->text().toStdString();
    m_order.strEvent = m_pEvent->currentText().toStdString();
    m_order.strBoothType = m_pBoothType->currentText().toStdString();
    m_order.strPackageType = m_pPackageType->currentText().toStdString();
    m_order.strCategory = m_pCategory->currentText().toStdString();
    m_order.strPosition = m_pPosition->currentText().toStdString();
    m_order.strLunch = m_pLunch->currentText().toStdString();
    m_order.strResumes = m_pResumes->currentText().toStdString();
    m_order.bElectricity = m_pElectricity->isChecked();
    m_order.bBalloons = m_pBalloons->isChecked();
    m_order.strNeeds = m_pNeeds->toPlainText().toStdString();
    accept();
}
