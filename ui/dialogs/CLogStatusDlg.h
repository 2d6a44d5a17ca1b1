#pragma once

#include "core/settings/LogStatusSettings.h"
#include "ui/CUiHooks.h"

#include <QDialog>

class CIniCache;

// "Log Status": the logging settings of the automation decks, shown and not changed. Opening it
// adds every missing key with its default; Save only says that the screen is view only.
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
    LOG_STATUS_SETTINGS m_settings;
    CUiHooks m_hooks;
};
