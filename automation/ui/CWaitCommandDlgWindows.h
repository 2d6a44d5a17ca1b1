/*
 * Declares four editor windows of one shape: a constructor that fills the fields from a logic
 * object, public field pointers, and a private OnOK that copies the fields back and closes the
 * window if the logic agrees.
 */
#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

// Forward declarations are enough, as the windows hold only references and pointers to these
// types.
class CCommandDelayForDlg;
class CCommandSetClockDlg;
class CCommandWaitForHotKeyDlg;
class CCommandWaitUntilDlg;
class QCheckBox;
class QLineEdit;

// The windows of the editors in CWaitCommandDlg.h: each shows its logic's texts in masked edits
// and leaves OK to it.

class CCommandWaitUntilDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandWaitUntilDlgWindow(CCommandWaitUntilDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    // The fields are children of the window, which deletes them; the pointers must not be used
    // after it is gone.
    QLineEdit* m_pTime;
    QLineEdit* m_pDescription;

private:
    void OnOK();

    // Not owned: the logic object must outlive the window, and OnOK writes into it even when it
    // then refuses.
    CCommandWaitUntilDlg& m_dialog;
};

class CCommandDelayForDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandDelayForDlgWindow(CCommandDelayForDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QLineEdit* m_pLength;
    QLineEdit* m_pDescription;
    QLineEdit* m_pAfter;
    QLineEdit* m_pBefore;

private:
    void OnOK();

    CCommandDelayForDlg& m_dialog;
};

class CCommandWaitForHotKeyDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandWaitForHotKeyDlgWindow(CCommandWaitForHotKeyDlg& dialog, const CUiHooks& hooks,
                                   QWidget* pParent = nullptr);

    QCheckBox* m_pObey;
    QLineEdit* m_pNotBefore;
    QLineEdit* m_pContinueAfter;
    QLineEdit* m_pGotoLine;

private:
    void OnOK();

    CCommandWaitForHotKeyDlg& m_dialog;
};

class CCommandSetClockDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandSetClockDlgWindow(CCommandSetClockDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QLineEdit* m_pTime;
    QLineEdit* m_pMaxChange;

private:
    void OnOK();

    CCommandSetClockDlg& m_dialog;
};
