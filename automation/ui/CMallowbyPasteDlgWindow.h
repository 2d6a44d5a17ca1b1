#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CMallowbyPasteDlg;
class QCheckBox;
class QLineEdit;

// "Paste Automation Lines": the lines to paste, where to, and the hours to add, over a
// CMallowbyPasteDlg that checks and keeps them.
class CMallowbyPasteDlgWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDC_STARTING = 1600;
    static constexpr int IDC_ENDING = 1317;
    static constexpr int IDC_INCREMENT_HOURS = 1387;
    static constexpr int IDC_HOURS = 1505;
    static constexpr int IDC_DESTINATION = 1318;
    static constexpr int IDC_USE_CLIPBOARD = 1601;

    CMallowbyPasteDlgWindow(CMallowbyPasteDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QLineEdit* m_pStarting;
    QLineEdit* m_pEnding;
    QCheckBox* m_pIncrementHours;
    QLineEdit* m_pHours;
    QLineEdit* m_pDestination;
    QCheckBox* m_pUseClipboard;

private:
    // The line edits follow the check boxes at once.
    void UpdateEnabling();
    void OnOK();

    CMallowbyPasteDlg& m_dialog;
    CUiHooks m_hooks;
};
