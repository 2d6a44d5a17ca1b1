/*
 * Edits one event in a grid of fields built from a table, with each edit kept in m_edits under its
 * control id. The constructor ends with Fill, which either offers ids for a new event or copies an
 * existing event into the edits. OnOK goes the other way: it settles the id, cleans the texts,
 * checks the numbers and the short name's length, and builds a new event from them. A failed check
 * shows a message and leaves the dialog open with m_event unchanged.
 */
#include "sales/entry/CSalesEventEditDlg.h"

#include "sales/browser/SalesDialogRun.h"
#include "sales/entry/SalesEvents.h"
#include "ui/controls/BuddyLabel.h"
#include "ui/controls/ControlId.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <fmt/printf.h>

namespace
{

struct EDIT_FIELD
{
    int nId;
    const char* label;
};

// The table's order is the order on screen, from grid row 1 down. Fill and OnOK use GetEdit's
// result without a null check, so an id they name must have an entry here.
const EDIT_FIELD kFields[] = {
    {CSalesEventEditDlg::IDC_SHORT_NAME, "&Event"},
    {CSalesEventEditDlg::IDC_BRAND, "&Brand Name"},
    {CSalesEventEditDlg::IDC_LONG_NAME, "E&vent Name (long form)"},
    {CSalesEventEditDlg::IDC_START_SELL, "S&tart Sell Date"},
    {CSalesEventEditDlg::IDC_STOP_SELL, "Stop Sell &Date"},
    {CSalesEventEditDlg::IDC_START_AIR, "Sta&rt Air Date"},
    {CSalesEventEditDlg::IDC_STOP_AIR, "St&op Air Date"},
    {CSalesEventEditDlg::IDC_LENGTH, "E&vent Length"},
    {CSalesEventEditDlg::IDC_QUOTA, "Event &Quota"},
    {CSalesEventEditDlg::IDC_PRICE_LOW, "&Price Low"},
    {CSalesEventEditDlg::IDC_FREQ_LOW, "&Frequency"},
    {CSalesEventEditDlg::IDC_PRICE_MEDIUM, "Pr&ice Medium"},
    {CSalesEventEditDlg::IDC_FREQ_MEDIUM, "Freq&uency"},
    {CSalesEventEditDlg::IDC_PRICE_HIGH, "Price &High"},
    {CSalesEventEditDlg::IDC_FREQ_HIGH, "Frequenc&y"},
    {CSalesEventEditDlg::IDC_HOME_TEAM, "&Home Team"},
    {CSalesEventEditDlg::IDC_VISITOR_TEAM, "&Visitor Team"},
    {CSalesEventEditDlg::IDC_TAG1, "User Replaceable Tag &1"},
    {CSalesEventEditDlg::IDC_TAG2, "User Replaceable Tag &2"},
    {CSalesEventEditDlg::IDC_TAG3, "User Replaceable Tag &3"},
    {CSalesEventEditDlg::IDC_TAG4, "User Replaceable Tag &4"},
    {CSalesEventEditDlg::IDC_TAG5, "User Replaceable Tag &5"},
    {CSalesEventEditDlg::IDC_BASED_ON, "Event Docs Based on:"},
};

// The tag ids don't run on without a gap (IDC_TAG4 is 1826, IDC_TAG5 is 1831), so tag n is looked
// up here instead of being computed from IDC_TAG1.
const int kTagIds[SalesEventSlot::kUserTags] = {CSalesEventEditDlg::IDC_TAG1, CSalesEventEditDlg::IDC_TAG2,
                                                CSalesEventEditDlg::IDC_TAG3, CSalesEventEditDlg::IDC_TAG4,
                                                CSalesEventEditDlg::IDC_TAG5};

} // namespace

// An id of -1 means a new event. m_bNew remembers that, because OnOK later puts the chosen id into
// m_nId. The configuration is held by reference and must outlive the dialog.
CSalesEventEditDlg::CSalesEventEditDlg(const SalesConfig& config, int nId, QWidget* pParent)
    : QDialog(pParent), m_nId(nId), m_config(config), m_bNew(nId == -1)
{
    setWindowTitle("Edit Event");
    auto* pGrid = new QGridLayout(this);
    m_pIdList = new QComboBox(this);
    // Editable, so an id can be typed as well as picked; OnOK reads the text and not the list
    // position.
    m_pIdList->setEditable(true);
    SetControlId(m_pIdList, IDC_ID_LIST);
    pGrid->addWidget(BuddyLabel("&Available IDs", m_pIdList), 0, 0);
    pGrid->addWidget(m_pIdList, 0, 1);
    int row = 1;
    for (const EDIT_FIELD& field : kFields)
    {
        auto* pEdit = new QLineEdit(this);
        SetControlId(pEdit, field.nId);
        auto* pLabel = new QLabel(field.label, this);
        // The buddy link makes the label's Alt letter move the focus to this edit.
        pLabel->setBuddy(pEdit);
        pGrid->addWidget(pLabel, row, 0);
        pGrid->addWidget(pEdit, row, 1);
        m_edits[field.nId] = pEdit;
        ++row;
    }
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pGrid->addWidget(pBox, row, 0, 1, 2);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesEventEditDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Comes last because Fill looks up edits that the loop above puts into m_edits.
    Fill();
}

int CSalesEventEditDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// Gives null for an id that has no edit, such as IDC_ID_LIST, which belongs to the combo box.
QLineEdit* CSalesEventEditDlg::GetEdit(int nId) const
{
    const auto found = m_edits.find(nId);
    return found == m_edits.end() ? nullptr : found->second;
}

void CSalesEventEditDlg::Fill()
{
    if (m_bNew)
    {
        m_pIdList->addItem(SalesEvents::kAutoNational);
        m_pIdList->addItem(SalesEvents::kAutoLocal);
        // An empty short name marks a slot as free, so its number is offered after the two
        // automatic choices.
        for (int id = 1; id <= SalesEvents::kHighestId; ++id)
            if (const SalesEventSlot* pEvent = m_config.GetEvent(id); pEvent && pEvent->strShortName.empty())
                m_pIdList->addItem(QString::number(id));
        // Makes the first automatic choice, kAutoNational, the default for a new event.
        m_pIdList->setCurrentIndex(0);
        return;
    }
    const SalesEventSlot* pEvent = m_config.GetEvent(m_nId);
    if (!pEvent)
        return;
    // The whole slot is copied, so whatever has no edit in this dialog still reaches the event
    // that OnOK builds.
    m_event = *pEvent;
    m_pIdList->addItem(QString::number(m_nId));
    // The id and short name of an existing event are fixed. A disabled edit still returns its
    // text, so OnOK can read the short name like the other fields.
    m_pIdList->setEnabled(false);
    GetEdit(IDC_SHORT_NAME)->setEnabled(false);
    const auto set = [this](int nId, const std::string& text) { GetEdit(nId)->setText(QString::fromStdString(text)); };
    const auto number = [this](int nId, int32_t value) { GetEdit(nId)->setText(QString::number(value)); };
    set(IDC_SHORT_NAME, pEvent->strShortName);
    set(IDC_BRAND, pEvent->strBrandName);
    set(IDC_LONG_NAME, pEvent->strLongName);
    set(IDC_START_SELL, SalesEvents::DateText(pEvent->startSell));
    set(IDC_STOP_SELL, SalesEvents::DateText(pEvent->stopSell));
    set(IDC_START_AIR, SalesEvents::DateText(pEvent->startAir));
    set(IDC_STOP_AIR, SalesEvents::DateText(pEvent->stopAir));
    number(IDC_LENGTH, pEvent->nLength);
    number(IDC_QUOTA, pEvent->nQuota);
    number(IDC_PRICE_LOW, pEvent->nPriceLow);
    number(IDC_PRICE_MEDIUM, pEvent->nPriceMedium);
    number(IDC_PRICE_HIGH, pEvent->nPriceHigh);
    number(IDC_FREQ_LOW, pEvent->nFrequencyLow);
    number(IDC_FREQ_MEDIUM, pEvent->nFrequencyMedium);
    number(IDC_FREQ_HIGH, pEvent->nFrequencyHigh);
    set(IDC_HOME_TEAM, pEvent->strHomeTeam);
    set(IDC_VISITOR_TEAM, pEvent->strVisitorTeam);
    for (int n = 0; n < SalesEventSlot::kUserTags; ++n)
        set(kTagIds[n], pEvent->strUserTags[static_cast<size_t>(n)]);
    number(IDC_BASED_ON, pEvent->nBasedOnId);
}

// Reads one number, with blank counting as 0. " 12 " gives 12, while "12.5" or a number too big
// for 32 bits fails. On failure the value is left alone, and the text is selected so that typing
// replaces it.
bool CSalesEventEditDlg::TakeInteger(int nId, int32_t& value)
{
    QLineEdit* pEdit = GetEdit(nId);
    const QString text = pEdit->text().trimmed();
    // Starts out true for a blank text, which skips toInt; toInt would report a blank as an error.
    bool bOk = text.isEmpty();
    const int32_t typed = bOk ? 0 : text.toInt(&bOk);
    if (!bOk)
    {
        ShowSalesMessage(kNotInteger);
        pEdit->setFocus();
        pEdit->selectAll();
        return false;
    }
    value = typed;
    return true;
}

void CSalesEventEditDlg::OnOK()
{
    if (m_bNew)
    {
        std::string message;
        // The text is kept beside the number because CSalesExEventDialog::StoreEvent uses it to
        // choose the id again at the moment of storing.
        m_strIdChoice = m_pIdList->currentText().toStdString();
        const int id = SalesEvents::ChooseNewId(m_config, m_strIdChoice, message);
        // ChooseNewId returns 0 when it can't give an id, and the message then holds the reason.
        if (id == 0)
        {
            ShowSalesMessage(message);
            m_pIdList->setFocus();
            return;
        }
        m_nId = id;
    }
    std::map<int, std::string> texts;
    for (const auto& [nId, pEdit] : m_edits)
        texts[nId] = pEdit->text().toStdString();
    // Every text becomes one field of a comma-separated line of $SALES.CFG.
    for (int nId : {IDC_SHORT_NAME, IDC_BRAND, IDC_HOME_TEAM, IDC_VISITOR_TEAM, IDC_LONG_NAME, IDC_TAG1, IDC_TAG2,
                    IDC_TAG3, IDC_TAG4, IDC_TAG5})
        SalesEvents::ReplaceCommas(texts[nId]);
    // The two short names and the two team names get a further cleaning that the long name and the
    // tags don't.
    for (int nId : {IDC_SHORT_NAME, IDC_BRAND, IDC_HOME_TEAM, IDC_VISITOR_TEAM})
        SalesEvents::CleanName(texts[nId]);
    // The cleaned texts go back into the edits before the checks, so if a check fails the user
    // sees the texts as they would be stored.
    for (const auto& [nId, text] : texts)
        m_edits[nId]->setText(QString::fromStdString(text));

    // Work goes on in a copy, so a bad number halfway through the list leaves m_event as it was.
    SalesEventSlot event = m_event;
    // The list's order decides which bad number is reported first, since the loop stops at the
    // first failure.
    for (const auto& [nId, pValue] :
         std::initializer_list<std::pair<int, int32_t*>>{{IDC_LENGTH, &event.nLength},
                                                         {IDC_QUOTA, &event.nQuota},
                                                         {IDC_PRICE_LOW, &event.nPriceLow},
                                                         {IDC_FREQ_LOW, &event.nFrequencyLow},
                                                         {IDC_PRICE_MEDIUM, &event.nPriceMedium},
                                                         {IDC_FREQ_MEDIUM, &event.nFrequencyMedium},
                                                         {IDC_PRICE_HIGH, &event.nPriceHigh},
                                                         {IDC_FREQ_HIGH, &event.nFrequencyHigh},
                                                         {IDC_BASED_ON, &event.nBasedOnId}})
        if (!TakeInteger(nId, *pValue))
            return;
    // An event with no base is based on itself. A new event with id 12 and a blank field reads 0
    // here and gets 12. StoreEvent relies on that match when the id changes on storing.
    if (event.nBasedOnId <= 0)
        event.nBasedOnId = m_nId;
    // Measured after the cleaning, so the limit applies to the text that would be stored.
    if (texts[IDC_SHORT_NAME].size() > SalesEventSlot::kShortNameLength)
    {
        ShowSalesMessage(fmt::sprintf(kTooLong, static_cast<int>(SalesEventSlot::kShortNameLength)));
        GetEdit(IDC_SHORT_NAME)->setFocus();
        return;
    }
    event.nId = static_cast<uint16_t>(m_nId);
    event.strShortName = texts[IDC_SHORT_NAME];
    event.strBrandName = texts[IDC_BRAND];
    event.strLongName = texts[IDC_LONG_NAME];
    event.strHomeTeam = texts[IDC_HOME_TEAM];
    event.strVisitorTeam = texts[IDC_VISITOR_TEAM];
    for (int n = 0; n < SalesEventSlot::kUserTags; ++n)
        event.strUserTags[static_cast<size_t>(n)] = texts[kTagIds[n]];
    event.startSell = SalesEvents::ParseDate(texts[IDC_START_SELL]);
    event.stopSell = SalesEvents::ParseDate(texts[IDC_STOP_SELL]);
    event.startAir = SalesEvents::ParseDate(texts[IDC_START_AIR]);
    event.stopAir = SalesEvents::ParseDate(texts[IDC_STOP_AIR]);
    // The one place where OnOK changes m_event, reached after all the checks have passed.
    m_event = event;
    accept();
}
