#pragma once

#include "automation/deck/DeckBulkDialogs.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

// "Find Text In Automation".
class CAutomationFindDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CAutomationFindDlgWindow(CAutomationFindDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);
    QLineEdit* m_pText;
    QCheckBox* m_pUpward;
};

// "Line Number".
class CScrollDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CScrollDlgWindow(CScrollDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);
    QLineEdit* m_pLine;
};

// "Change Command Paths".
class CChangeCommandPathsDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CChangeCommandPathsDlgWindow(CChangeCommandPathsDlg& dialog, QWidget* pParent = nullptr);
    QLineEdit* m_pOldPath;
    QLineEdit* m_pNewPath;
};

// "Refresh Range".
class CRefreshRangeDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CRefreshRangeDlgWindow(CRefreshRangeDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);
    QRadioButton* m_pAll;
    QRadioButton* m_pVisible;
};

// "Select Commands To Act As Skips": one box per type that has one, by control id.
class CSelectCommandToActAsSkipsDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CSelectCommandToActAsSkipsDlgWindow(CSelectCommandToActAsSkipsDlg& dialog, QWidget* pParent = nullptr);
    std::map<int, QCheckBox*> m_boxes;
};

// "Replace Channel".
class CReplaceChannelCommandDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CReplaceChannelCommandDlgWindow(CReplaceChannelCommandDlg& dialog, const CUiHooks& hooks,
                                    QWidget* pParent = nullptr);
    QComboBox* m_pOriginal;
    QComboBox* m_pOriginalState;
    QComboBox* m_pReplacement;
    QComboBox* m_pReplacementState;
};

// "Replace Custom Command".
class CReplaceCustomCommandDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CReplaceCustomCommandDlgWindow(CReplaceCustomCommandDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);
    QComboBox* m_pOriginal;
    QComboBox* m_pReplacement;
};

// "Replace Text": the checks of the dialog answer with an error box and keep it open.
class CAutomationReplaceTextDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CAutomationReplaceTextDlgWindow(CAutomationReplaceTextDlg& dialog, const CUiHooks& hooks,
                                    QWidget* pParent = nullptr);
    QLineEdit* m_pFind;
    QLineEdit* m_pReplace;
    std::array<QCheckBox*, 5> m_pTypes{};
    std::array<QCheckBox*, 4> m_pWhere{};
    QLineEdit* m_pFirst;
    QLineEdit* m_pLast;

private:
    void OnOK();
    CAutomationReplaceTextDlg& m_dialog;
    CUiHooks m_hooks;
};

// "Characters Per Line".
class CCharsPerLineDlgWindow : public QDialog
{
    Q_OBJECT
public:
    CCharsPerLineDlgWindow(CCharsPerLineDlg& dialog, QWidget* pParent = nullptr);
    QSpinBox* m_pChars;
};

// The deck's dialogs as windows, run modally over the parent.
class DeckBulkDialogWindows : public IDeckBulkDialogs
{
public:
    explicit DeckBulkDialogWindows(QWidget* pParent) : m_pParent(pParent) {}

    bool RunFind(CAutomationFindDlg& dialog) override;
    bool RunScroll(CScrollDlg& dialog) override;
    bool RunChangeCommandPaths(CChangeCommandPathsDlg& dialog) override;
    bool RunRefreshRange(CRefreshRangeDlg& dialog) override;
    bool RunSelectCommandsToSkip(CSelectCommandToActAsSkipsDlg& dialog) override;
    bool RunReplaceChannel(CReplaceChannelCommandDlg& dialog) override;
    bool RunReplaceCustom(CReplaceCustomCommandDlg& dialog) override;
    bool RunReplaceText(CAutomationReplaceTextDlg& dialog) override;
    bool RunCharsPerLine(CCharsPerLineDlg& dialog) override;

    // Messages and help of the dialogs.
    CUiHooks m_hooks = CUiHooks::Default();
    // Runs a window modally; none: its exec(). Tests answer the windows here.
    std::function<int(QDialog& dialog)> RunModal;

private:
    bool Run(QDialog& window);
    QWidget* m_pParent;
};
