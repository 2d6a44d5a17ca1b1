/*
 * Asks which kind of browser print to make and whether to limit it to the selected rows. The two
 * answers are stored at different times: the mode as soon as a radio button is clicked, the check
 * box only in OnOK. After a cancel m_nMode may thus have changed while m_bSelectedOnly has not.
 */
#include "sales/browser/ui/CSalesPrintMode.h"

#include "sales/browser/SalesBrowserPrints.h"
#include "sales/browser/SalesDialogRun.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CSalesPrintMode::CSalesPrintMode(bool bSelectedOnly, const std::string& caption, QWidget* pParent)
    : QDialog(pParent), m_nMode(SalesBrowserPrints::kSimpleMode), m_bSelectedOnly(bSelectedOnly)
{
    setWindowTitle(QString::fromStdString(caption));
    auto* pLayout = new QVBoxLayout(this);
    auto* pGroup = new QGroupBox("Mode");
    auto* pGroupLayout = new QVBoxLayout(pGroup);
    // Ties each control id to its print mode; the map is keyed by the control id, while m_nMode
    // receives the mode.
    const struct
    {
        int nId;
        int nMode;
        const char* text;
    } modes[] = {
        {IDC_SIMPLE, SalesBrowserPrints::kSimpleMode, "&Simple Mode (1 line per record)"},
        {IDC_BROWSER, SalesBrowserPrints::kBrowserMode, "&Browser Mode (list display as-is)"},
        {IDC_DETAILED, SalesBrowserPrints::kDetailedMode, "&Detailed Mode (multiple lines per record)"},
    };
    for (const auto& mode : modes)
    {
        auto* pButton = new QRadioButton(mode.text);
        m_modes[mode.nId] = pButton;
        pGroupLayout->addWidget(pButton);
        // Only a real click or click() gets here. Checking a button with setChecked emits no
        // clicked signal and leaves m_nMode as it was.
        connect(pButton, &QRadioButton::clicked, this, [this, nMode = mode.nMode] { m_nMode = nMode; });
    }
    // Must agree with the kSimpleMode given to m_nMode in the initializer list, because this call
    // does not set the field.
    m_modes[IDC_SIMPLE]->setChecked(true);
    pLayout->addWidget(pGroup);
    m_pSelectedOnly = new QCheckBox("Selected &Records only");
    m_pSelectedOnly->setChecked(bSelectedOnly);
    pLayout->addWidget(m_pSelectedOnly);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // A button with the help role does not close the dialog, so the choices survive a look at the
    // help.
    QPushButton* pHelp = pButtons->addButton("&Help", QDialogButtonBox::HelpRole);
    connect(pHelp, &QPushButton::clicked, this, [] { ShowSalesHelp("SalesPrintMode"); });
    connect(pButtons, &QDialogButtonBox::accepted, this, &CSalesPrintMode::OnOK);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
}

int CSalesPrintMode::DoModal()
{
    return RunSalesDialog(*this);
}

void CSalesPrintMode::OnOK()
{
    m_bSelectedOnly = m_pSelectedOnly->isChecked();
    accept();
}

// Looks the id up with find, so an unknown id yields null and adds no entry to the map.
QRadioButton* CSalesPrintMode::GetModeButton(int nId) const
{
    const auto found = m_modes.find(nId);
    return found == m_modes.end() ? nullptr : found->second;
}
