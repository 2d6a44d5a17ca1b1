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

namespace
{
QCheckBox* ShownCheck(QWidget* pParent, int nId, const char* pszText, bool bChecked)
{
    auto* pCheck = new QCheckBox(QString::fromUtf8(pszText), pParent);
    SetControlId(pCheck, nId);
    pCheck->setChecked(bChecked);
    return pCheck;
}
} // namespace

CLogStatusDlg::CLogStatusDlg(CIniCache& ini, CUiHooks hooks, QWidget* pParent)
    : QDialog(pParent), m_settings(ReadLogStatusSettings(ini)), m_hooks(std::move(hooks))
{
    setWindowTitle(QStringLiteral("Log Status"));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(QStringLiteral("This is a view only screen."), this));
    pLayout->addWidget(ShownCheck(this, 4159, "App Trace Log Enabled", m_settings.bAppTraceLog));
    pLayout->addWidget(ShownCheck(this, 4160, "App Trace Log MOS Enabled", m_settings.bAppTraceLogMos));
    pLayout->addWidget(ShownCheck(this, 4162, "Extra Record Name Logging Enabled", m_settings.bExtraRecordNameLogging));
    pLayout->addWidget(ShownCheck(this, 4163, "Skip Log Command Execution", m_settings.bSkipLogCommand));
    pLayout->addWidget(ShownCheck(this, 1390, "Confirmation Enable All Decks", m_settings.bConfirmAllDecks));
    // Not filled: they stay clear.
    pLayout->addWidget(ShownCheck(this, 1391, "Include ASCII", false));
    pLayout->addWidget(ShownCheck(this, 1392, "Include Artist", false));
    auto* pWidthRow = new QHBoxLayout;
    pWidthRow->addWidget(new QLabel(QStringLiteral("Filename Width:"), this));
    auto* pWidth = new QLineEdit(QString::number(m_settings.nFilenameWidth), this);
    SetControlId(pWidth, 4164);
    pWidthRow->addWidget(pWidth);
    pLayout->addLayout(pWidthRow);
    pLayout->addWidget(ShownCheck(this, 1393, "Non-Automation Confirmation Log Enable",
                                  m_settings.nNonAutomationConfirm != 0));

    auto* pDecks = new QGridLayout;
    for (int n = 0; n < LOG_STATUS_SETTINGS::kDecks; ++n)
    {
        const auto i = static_cast<size_t>(n);
        pDecks->addWidget(new QLabel(QString::fromStdString(fmt::format("Deck {}:", n + 1)), this), n, 0);
        QComboBox* pFormat = NewListControl(
            this, 2475 + n, std::vector<std::string>(kConfirmationFormatNames.begin(), kConfirmationFormatNames.end()));
        const int nShown = pFormat->findText(QString::fromStdString(m_settings.strDeckFormat[i]));
        if (nShown >= 0)
            pFormat->setCurrentIndex(nShown);
        else
        {
            // A value the list does not know is still shown as stored.
            pFormat->addItem(QString::fromStdString(m_settings.strDeckFormat[i]));
            pFormat->setCurrentIndex(pFormat->count() - 1);
        }
        pDecks->addWidget(pFormat, n, 1);
        const std::string confirm = fmt::format("Enable Deck {}", n + 1);
        const std::string log = fmt::format("Log Enable Deck {}", n + 1);
        pDecks->addWidget(ShownCheck(this, 1394 + n, confirm.c_str(), m_settings.bDeckConfirm[i]), n, 2);
        pDecks->addWidget(ShownCheck(this, 1402 + n, log.c_str(), m_settings.bDeckLog[i]), n, 3);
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

void CLogStatusDlg::OnSave()
{
    if (m_hooks.MessageBoxCaptioned)
        m_hooks.MessageBoxCaptioned(kLogStatusSaveMessage, kLogStatusSaveCaption);
}
