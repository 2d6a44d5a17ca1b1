/*
 * Holds three small modal dialogs whose answers are read from public fields once they close. The
 * utility selector closes on the click of a choice, while the multiplier and address book dialogs
 * read their radio buttons only in OnOK. A cancel therefore leaves the multiplier and the two
 * export switches as they were. Each dialog keeps its buttons in a map keyed by the value they
 * stand for, so reading the answer is a walk over that map.
 */
#include "sales/browser/ui/CSalesMaintenanceDlgs.h"

#include "sales/browser/SalesDialogRun.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CSalesMaintUtilitySelector::CSalesMaintUtilitySelector(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Select Maintenance Utility");
    auto* pLayout = new QVBoxLayout(this);
    const std::pair<Choice, const char*> buttons[] = {{chooseImport, "&Import New Records"},
                                                      {chooseConvert, "&Pitch Multiplier Utility"},
                                                      {chooseCheck, "&Check Pitch Mult Util"}};
    for (const auto& [choice, text] : buttons)
    {
        auto* pButton = new QPushButton(text, this);
        // A push button in a dialog is auto-default unless told otherwise, and Enter would then
        // press one of them. With this off on all four buttons, the dialog has no default choice.
        pButton->setAutoDefault(false);
        // The init capture copies the value: a structured binding cannot be captured by its plain
        // name before C++20, and the loop variable is gone by the time of the click.
        connect(pButton, &QPushButton::clicked, this, [this, choice = choice] { Choose(choice); });
        pLayout->addWidget(pButton);
        m_buttons[choice] = pButton;
    }
    auto* pCancel = new QPushButton("Cancel", this);
    pCancel->setAutoDefault(false);
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    pLayout->addWidget(pCancel);
}

int CSalesMaintUtilitySelector::DoModal()
{
    return RunSalesDialog(*this);
}

// The choice is stored before accept, so it is in place when the dialog finishes. Cancel goes to
// reject and leaves m_nChoice alone.
void CSalesMaintUtilitySelector::Choose(Choice choice)
{
    m_nChoice = choice;
    accept();
}

CSalesSelectPitchMultiplierDlg::CSalesSelectPitchMultiplierDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle("Please select a multiplier...");
    auto* pLayout = new QVBoxLayout(this);
    for (const auto& [factor, text] : {std::pair{10, "10 X"}, std::pair{100, "100 X"}, std::pair{1000, "1000 X"}})
    {
        auto* pButton = new QRadioButton(text, this);
        pLayout->addWidget(pButton);
        m_buttons[factor] = pButton;
    }
    m_buttons[10]->setChecked(true);
    // The button is hidden but stays in the map, so GetButton(1000) still finds it; the operator
    // can pick 10 or 100.
    m_buttons[1000]->hide();
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesSelectPitchMultiplierDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);
}

int CSalesSelectPitchMultiplierDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// Radio buttons with the same parent exclude one another, so at most one factor is found. With
// "100 X" checked, m_nFactor becomes 100; with none checked it would keep its former value.
void CSalesSelectPitchMultiplierDlg::OnOK()
{
    for (const auto& [factor, pButton] : m_buttons)
        if (pButton->isChecked())
            m_nFactor = factor;
    accept();
}

CSalesOutlookOptionsDlg::CSalesOutlookOptionsDlg(const char* caption, bool bExport, QWidget* pParent)
    : QDialog(pParent), m_bExport(bExport)
{
    setWindowTitle(caption);
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox("Import which records", this);
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    const std::pair<Which, const char*> buttons[] = {{whichSelected, "&Selected Records"},
                                                     {whichCurrentView, "&Current View"},
                                                     {whichEntireDatabase, "&Entire Database"}};
    for (const auto& [which, text] : buttons)
    {
        auto* pButton = new QRadioButton(text, pGroup);
        pGroupLayout->addWidget(pButton);
        m_buttons[which] = pButton;
    }
    pLayout->addWidget(pGroup);
    // Both check boxes exist only for the export and stay null for the update, so their getters
    // can return null.
    if (bExport)
    {
        m_buttons[whichEntireDatabase]->hide();
        m_buttons[whichSelected]->setChecked(true);
        m_pOverwrite = new QCheckBox("&Overwrite Existing", this);
        m_pCallback = new QCheckBox("&Update Callback Date", this);
        pLayout->addWidget(m_pOverwrite);
        pLayout->addWidget(m_pCallback);
    }
    auto* pBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pBox, &QDialogButtonBox::accepted, this, &CSalesOutlookOptionsDlg::OnOK);
    connect(pBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pBox);
}

int CSalesOutlookOptionsDlg::DoModal()
{
    return RunSalesDialog(*this);
}

// The update opens with no choice: OK then asks for one and the dialog stays open.
void CSalesOutlookOptionsDlg::OnOK()
{
    // Reset first, so that an earlier answer cannot pass for a choice when no button is checked.
    m_nWhich = whichNone;
    for (const auto& [which, pButton] : m_buttons)
        if (pButton->isChecked())
            m_nWhich = which;
    if (m_nWhich == whichNone)
    {
        ShowSalesMessage(kNoChoice);
        return;
    }
    // The same flag that made the boxes guards reading them. They are held as QWidget pointers,
    // and the constructor puts nothing but a QCheckBox there, which is what the casts rely on.
    if (m_bExport)
    {
        m_bOverwriteExisting = static_cast<QCheckBox*>(m_pOverwrite)->isChecked();
        m_bUpdateCallback = static_cast<QCheckBox*>(m_pCallback)->isChecked();
    }
    accept();
}
