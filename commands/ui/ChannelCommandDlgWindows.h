#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <memory>

class CChannel;
class CCommandDlg;
class CCommandForceInputChannelDlg;
class CCommandLatchChannelDlg;
class CCommandNetworkChannelDlg;
class CCommandPulseAndWaitDlg;
class CCommandPulseChannelDlg;
class CInputWaitDlg;
class CTimeEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The window of a channel line's editor, chosen by its dialog id; null for any other editor.
std::unique_ptr<QDialog> MakeChannelCommandEditorWindow(CCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent);

// "Latch Channel", "Pulse Channel" and "Select Network Channel": an output, and for the first two
// its state (and the pulse's length).
class CCommandOutputChannelDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandOutputChannelDlgWindow(CCommandLatchChannelDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);
    CCommandOutputChannelDlgWindow(CCommandPulseChannelDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);
    CCommandOutputChannelDlgWindow(CCommandNetworkChannelDlg& dialog, const CUiHooks& hooks,
                                   QWidget* pParent = nullptr);

    QComboBox* m_pOutput = nullptr;
    QComboBox* m_pState = nullptr;
    QLineEdit* m_pLength = nullptr;

private:
    void Build(CCommandDlg& dialog, CChannel& channel, const CUiHooks& hooks, const char* label, int nPosition, int nState,
               const char* topic);
    void OnOK();

    CCommandDlg& m_dialog;
};

// "Pulse and Wait".
class CCommandPulseAndWaitDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandPulseAndWaitDlgWindow(CCommandPulseAndWaitDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QComboBox* m_pOutput;
    QComboBox* m_pPulseState;
    QLineEdit* m_pLength;
    QComboBox* m_pInput;
    QComboBox* m_pWaitState;

private:
    void OnOK();

    CCommandPulseAndWaitDlg& m_dialog;
};

// "Wait For Channel" and "Wait For Closure".
class CInputWaitDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CInputWaitDlgWindow(CInputWaitDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QComboBox* m_pInput;
    QComboBox* m_pState = nullptr;
    QCheckBox* m_pObey;
    CTimeEdit* m_pNotBefore;
    CTimeEdit* m_pIfAfter;
    QLineEdit* m_pGotoLine;

private:
    void OnOK();

    CInputWaitDlg& m_dialog;
};

// "Force Input Channel".
class CCommandForceInputChannelDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandForceInputChannelDlgWindow(CCommandForceInputChannelDlg& dialog, const CUiHooks& hooks,
                                       QWidget* pParent = nullptr);

    QComboBox* m_pTarget;
    QComboBox* m_pSource;

private:
    void OnOK();

    CCommandForceInputChannelDlg& m_dialog;
};
