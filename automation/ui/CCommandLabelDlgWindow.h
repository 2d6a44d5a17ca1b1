#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandLabelDlg;
class QCheckBox;
class QLineEdit;

// "Label": the name, or a secondary event of some seconds whose name the CCommandLabelDlg builds.
class CCommandLabelDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandLabelDlgWindow(CCommandLabelDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QLineEdit* m_pName;
    QCheckBox* m_pSecondaryEvent;
    QLineEdit* m_pSeconds;

private:
    void OnSecondaryEvent(bool bChecked);
    void OnSecondsEdited(const QString& text);
    // The name and which field is writable, as the dialog has them.
    void ShowDialogState();
    void OnOK();

    CCommandLabelDlg& m_dialog;
};
