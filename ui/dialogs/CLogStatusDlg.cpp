/*
 * Builds a dialog that edits one LOG_STATUS_SETTINGS record and stores it through the CIniCache it
 * was given. The constructor reads the record, then creates each control already showing its
 * stored value, with one grid row per deck. OnSave goes the other way: it copies the controls back
 * into m_settings, writes the record and closes with Accepted. Close rejects and leaves both
 * m_settings and the stored values as they were read. The cache is held by reference, so it must
 * outlive the dialog.
 */
#include "ui/dialogs/CLogStatusDlg.h"

#include "ui/controls/ControlId.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <fmt/format.h>

CLogStatusDlg::CLogStatusDlg(CIniCache& ini, CUiHooks hooks, QWidget* pParent)
    : QDialog(pParent), m_ini(ini), m_settings(ReadLogStatusSettings(ini)), m_hooks(std::move(hooks))
{
    setWindowTitle(QStringLiteral("Log Status"));
    auto* pLayout = new QVBoxLayout(this);
    // AddCheck takes a control id, a label and the stored state. The ids are literals here, so a
    // new check box needs one that no other control in the dialog uses.
    m_pAppTraceLog = AddCheck(4159, "App Trace Log Enabled", m_settings.bAppTraceLog);
    m_pAppTraceLogMos = AddCheck(4160, "App Trace Log MOS Enabled", m_settings.bAppTraceLogMos);
    m_pExtraRecordNameLogging = AddCheck(4162, "Extra Record Name Logging Enabled", m_settings.bExtraRecordNameLogging);
    m_pSkipLogCommand = AddCheck(4163, "Skip Log Command Execution", m_settings.bSkipLogCommand);
    m_pConfirmAllDecks = AddCheck(1390, "Confirmation Enable All Decks", m_settings.bConfirmAllDecks);
    for (QCheckBox* pCheck : {m_pAppTraceLog, m_pAppTraceLogMos, m_pExtraRecordNameLogging, m_pSkipLogCommand,
                              m_pConfirmAllDecks})
        pLayout->addWidget(pCheck);
    // Not filled: they stay clear.
    pLayout->addWidget(AddCheck(1391, "Include ASCII", false));
    pLayout->addWidget(AddCheck(1392, "Include Artist", false));
    auto* pWidthRow = new QHBoxLayout;
    pWidthRow->addWidget(new QLabel(QStringLiteral("Filename Width:"), this));
    m_pFilenameWidth = new QLineEdit(QString::number(m_settings.nFilenameWidth), this);
    SetControlId(m_pFilenameWidth, 4164);
    pWidthRow->addWidget(m_pFilenameWidth);
    pLayout->addLayout(pWidthRow);
    // Any value other than 0 shows as checked, so a stored 2 looks the same as 1. OnSave relies on
    // m_settings still holding the real number.
    m_pNonAutomationConfirm =
        AddCheck(1393, "Non-Automation Confirmation Log Enable", m_settings.nNonAutomationConfirm != 0);
    pLayout->addWidget(m_pNonAutomationConfirm);

    auto* pDecks = new QGridLayout;
    for (int n = 0; n < LOG_STATUS_SETTINGS::kDecks; ++n)
    {
        // n serves the control ids, the grid row and the label, while i indexes the arrays. The
        // first pass, n = 0, makes "Deck 1:" with the ids 2475, 1394 and 1402.
        const auto i = static_cast<size_t>(n);
        pDecks->addWidget(new QLabel(QString::fromStdString(fmt::format("Deck {}:", n + 1)), this), n, 0);
        QComboBox* pFormat = NewListControl(
            this, 2475 + n, std::vector<std::string>(kConfirmationFormatNames.begin(), kConfirmationFormatNames.end()));
        // findText matches the whole text and its case by default and gives -1 for no match. A
        // stored name that differs in case alone is therefore added as an extra entry below.
        const int nShown = pFormat->findText(QString::fromStdString(m_settings.strDeckFormat[i]));
        if (nShown >= 0)
            pFormat->setCurrentIndex(nShown);
        else
        {
            // A value the list does not know is still shown as stored.
            pFormat->addItem(QString::fromStdString(m_settings.strDeckFormat[i]));
            // The entry just added is the last one. Selecting it means a save without changes
            // writes the unknown value back intact.
            pFormat->setCurrentIndex(pFormat->count() - 1);
        }
        pDecks->addWidget(pFormat, n, 1);
        m_deckFormats[i] = pFormat;
        const std::string confirm = fmt::format("Enable Deck {}", n + 1);
        const std::string log = fmt::format("Log Enable Deck {}", n + 1);
        // The ids of the two check box columns start 8 apart, 1394 and 1402. They stay distinct as
        // long as kDecks is no more than 8.
        m_deckConfirms[i] = AddCheck(1394 + n, confirm.c_str(), m_settings.bDeckConfirm[i]);
        m_deckLogs[i] = AddCheck(1402 + n, log.c_str(), m_settings.bDeckLog[i]);
        pDecks->addWidget(m_deckConfirms[i], n, 2);
        pDecks->addWidget(m_deckLogs[i], n, 3);
    }
    pLayout->addLayout(pDecks);

    auto* pSave = new QPushButton(QStringLiteral("Save"), this);
    SetControlId(pSave, IDC_SAVE);
    auto* pClose = new QPushButton(QStringLiteral("Close"), this);
    SetControlId(pClose, 2);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pSave);
    pButtons->addWidget(pClose);
    pLayout->addLayout(pButtons);
    connect(pSave, &QPushButton::clicked, this, &CLogStatusDlg::OnSave);
    connect(pClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Creates a check box owned by the dialog, but leaves placing it in a layout to the caller. The
// text is copied into a QString, so a pointer into a short-lived string is fine.
QCheckBox* CLogStatusDlg::AddCheck(int nId, const char* pszText, bool bChecked)
{
    auto* pCheck = new QCheckBox(QString::fromUtf8(pszText), this);
    SetControlId(pCheck, nId);
    pCheck->setChecked(bChecked);
    return pCheck;
}

void CLogStatusDlg::OnSave()
{
    // Edits the member in place, so Settings() returns the saved values afterwards and anything
    // without a control here keeps what was read.
    LOG_STATUS_SETTINGS& s = m_settings;
    s.bAppTraceLog = m_pAppTraceLog->isChecked();
    s.bAppTraceLogMos = m_pAppTraceLogMos->isChecked();
    s.bExtraRecordNameLogging = m_pExtraRecordNameLogging->isChecked();
    s.bSkipLogCommand = m_pSkipLogCommand->isChecked();
    s.bConfirmAllDecks = m_pConfirmAllDecks->isChecked();
    bool bNumber = false;
    // toInt clears bNumber for empty text, for "12a" and for a number too large for an int. A
    // negative number parses and is taken.
    const int nWidth = m_pFilenameWidth->text().trimmed().toInt(&bNumber);
    // A width that is no number keeps the stored one.
    if (bNumber)
        s.nFilenameWidth = nWidth;
    // A value other than 0 and 1 stays as it was while the box is left checked.
    if (!m_pNonAutomationConfirm->isChecked())
        s.nNonAutomationConfirm = 0;
    else if (s.nNonAutomationConfirm == 0)
        s.nNonAutomationConfirm = 1;
    // The three deck arrays are all sized by kDecks, so the size of one bounds them all.
    for (size_t i = 0; i < m_deckLogs.size(); ++i)
    {
        s.strDeckFormat[i] = m_deckFormats[i]->currentText().toStdString();
        s.bDeckConfirm[i] = m_deckConfirms[i]->isChecked();
        s.bDeckLog[i] = m_deckLogs[i]->isChecked();
    }
    // The write comes before accept(), so a caller that sees Accepted knows the write call has
    // already been made.
    WriteLogStatusSettings(m_ini, s);
    accept();
}
