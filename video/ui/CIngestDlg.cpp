/*
 * Builds and runs the modal dialog that asks for an ingest's source, output paths and kind.
 * DoModal loads the controls through OnInitDialog and then blocks in exec. An action button goes
 * through OnAction, which copies the controls into the public fields, saves the prescan choice and
 * ends the dialog with the button's id. The caller sets the paths before DoModal and reads them
 * after it.
 */
#include "video/ui/CIngestDlg.h"

#include "core/settings/CIniCache.h"
#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CIngestDlg::CIngestDlg(CIniCache& settings, const INGEST_BUTTONS& buttons)
    : QDialog(nullptr), m_settings(settings), m_enabled(buttons)
{
    setWindowTitle("Ingest");
    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    m_pFrom = new QLineEdit(this);
    SetControlId(m_pFrom, IDC_FROM);
    m_pTo = new QLineEdit(this);
    SetControlId(m_pTo, IDC_TO);
    pForm->addRow("Ingest &From:", m_pFrom);
    pForm->addRow("Ingest &To Paths:", m_pTo);
    pLayout->addLayout(pForm);
    m_pPrescan = new QCheckBox("Prescan The File", this);
    SetControlId(m_pPrescan, IDC_PRESCAN);
    pLayout->addWidget(m_pPrescan);

    static const char* const kTexts[] = {"&Ingest And Update Metadata", "Ingest And Do &Not Update Metadata",
                                         "Ingest &All Files In Source Directory", "Assign &Place Holder To Video"};
    auto* pRow = new QHBoxLayout;
    for (int n = 0; n < 4; ++n)
    {
        auto* pButton = new QPushButton(kTexts[n], this);
        // The id doubles as the dialog's result: the third button, n = 2, ends it with 2688.
        const int nId = 2686 + n;
        SetControlId(pButton, nId);
        connect(pButton, &QPushButton::clicked, this, [this, nId] { OnAction(nId); });
        pRow->addWidget(pButton);
        m_buttons[static_cast<size_t>(n)] = pButton;
    }
    m_buttons[0]->setDefault(true);
    m_pCancel = new QPushButton("&Cancel", this);
    SetControlId(m_pCancel, 2);
    // Skips OnAction, so the paths and the stored prescan choice stay as they were.
    connect(m_pCancel, &QPushButton::clicked, this, [this] { done(2); });
    pRow->addWidget(m_pCancel);
    auto* pHelp = new QPushButton("&Help", this);
    SetControlId(pHelp, IDC_HELP);
    pRow->addWidget(pHelp);
    pLayout->addLayout(pRow);
}

int CIngestDlg::DoModal()
{
    // Loading here and not in the constructor lets paths set after construction reach the edits.
    OnInitDialog();
    return exec();
}

void CIngestDlg::OnInitDialog()
{
    // The stored setting replaces any value the caller put in m_nPrescan.
    m_nPrescan = m_settings.GetBool("Ingest", "PrescanFile", false, true) ? 1 : 0;
    // Must keep the order of kTexts, since both are matched to m_buttons by position.
    const bool shown[] = {m_enabled.bIngestAndUpdate, m_enabled.bIngestNoUpdate, m_enabled.bIngestAllFiles,
                          m_enabled.bAssignPlaceHolder};
    for (size_t n = 0; n < 4; ++n)
    {
        m_buttons[n]->setVisible(shown[n]);
        m_buttons[n]->setEnabled(shown[n]);
    }
    m_pFrom->setText(QString::fromStdString(m_strFrom));
    m_pTo->setText(QString::fromStdString(m_strTo));
    m_pPrescan->setChecked(m_nPrescan != 0);
}

void CIngestDlg::OnAction(int nId)
{
    m_strFrom = m_pFrom->text().toStdString();
    m_strTo = m_pTo->text().toStdString();
    m_nPrescan = m_pPrescan->isChecked() ? 1 : 0;
    m_settings.PutBool("Ingest", "PrescanFile", m_nPrescan != 0);
    done(nId);
}
