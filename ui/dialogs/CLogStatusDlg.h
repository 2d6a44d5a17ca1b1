#pragma once

#include "core/settings/LogStatusSettings.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>

class CIniCache;
class QCheckBox;
class QComboBox;
class QLineEdit;

// "Log Status": the logging settings of the automation decks. Opening it adds every missing key
// with its default; Save writes what it shows to the user's settings file and closes it.
class CLogStatusDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 710;
    static constexpr int IDC_SAVE = 3779;

    CLogStatusDlg(CIniCache& ini, CUiHooks hooks, QWidget* pParent = nullptr);

    const LOG_STATUS_SETTINGS& Settings() const { return m_settings; }
    void OnSave();

private:
    QCheckBox* AddCheck(int nId, const char* pszText, bool bChecked);

    CIniCache& m_ini;
    LOG_STATUS_SETTINGS m_settings;
    CUiHooks m_hooks;
    QCheckBox* m_pAppTraceLog = nullptr;
    QCheckBox* m_pAppTraceLogMos = nullptr;
    QCheckBox* m_pExtraRecordNameLogging = nullptr;
    QCheckBox* m_pSkipLogCommand = nullptr;
    QCheckBox* m_pConfirmAllDecks = nullptr;
    QLineEdit* m_pFilenameWidth = nullptr;
    QCheckBox* m_pNonAutomationConfirm = nullptr;
    std::array<QComboBox*, LOG_STATUS_SETTINGS::kDecks> m_deckFormats{};
    std::array<QCheckBox*, LOG_STATUS_SETTINGS::kDecks> m_deckConfirms{};
    std::array<QCheckBox*, LOG_STATUS_SETTINGS::kDecks> m_deckLogs{};
};
