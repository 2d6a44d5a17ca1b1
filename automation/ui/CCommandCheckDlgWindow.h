/*
 * Two Qt dialogs are declared here as thin windows over dialog objects that live elsewhere: one
 * edits a file check with two reference times, the other takes channels, rate, duration and factor
 * for a length calculation. Each window keeps a reference to its dialog object rather than a copy,
 * so that object must outlive the window. The controls are public, while the steps that move
 * values between controls and dialog are private.
 */
#pragma once

#include "automation/commands/CCommandCheckDlg.h"
#include "ui/CUiHooks.h"

#include <QDialog>

// A forward declaration is enough because the class is used only by reference here;
// CCommandCheckDlg needs its full header since its nested REFERENCE appears in signatures below.
class CCommandCheckCalcLengthDlg;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// "Check": the file and its tests, and what the line does on their outcome.
class CCommandCheckDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandCheckDlgWindow(CCommandCheckDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    // The date and time of one reference time with their lists.
    struct REFERENCE_CONTROLS
    {
        QDateEdit* pDate = nullptr;
        QComboBox* pDateList = nullptr;
        QTimeEdit* pTime = nullptr;
        QComboBox* pTimeList = nullptr;
    };

    // These pointers have no initialiser, so they hold nothing usable until the constructor sets
    // them.
    QComboBox* m_pNameMode;
    QLineEdit* m_pName;
    QPushButton* m_pBrowse;
    QComboBox* m_pDay;
    QCheckBox* m_pMustExist;
    QCheckBox* m_pCheckStartStop;
    REFERENCE_CONTROLS m_startStop;
    QCheckBox* m_pCheckFileDate;
    REFERENCE_CONTROLS m_fileDate;
    QCheckBox* m_pCheckLength;
    QLineEdit* m_pMinLength;
    QPushButton* m_pCalcMin;
    QLineEdit* m_pMaxLength;
    QPushButton* m_pCalcMax;
    QCheckBox* m_pCheckPlaylist;
    QComboBox* m_pIfFails;
    QCheckBox* m_pGoto;
    QLineEdit* m_pGotoLine;
    QCheckBox* m_pExecute;
    QComboBox* m_pCustomCommand;

private:
    // The result is a set of plain pointers, so a copy of it refers to the same four controls.
    REFERENCE_CONTROLS AddReference(CCommandCheckDlg::REFERENCE& reference, bool bBefore, int nDateId, int nDateListId,
                                    int nTimeId, int nTimeListId);
    // The controls as the dialog holds its fields.
    void ShowReference(const REFERENCE_CONTROLS& controls, const CCommandCheckDlg::REFERENCE& reference);
    void ShowDialogState();
    void TakeFields();
    void OnOK();

    CCommandCheckDlg& m_dialog;
    bool m_bShowing = false;
};

// "File Length Calculator": the bytes a sound of some length takes.
class CCommandCheckCalcLengthDlgWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDC_CHANNELS = 1661;
    static constexpr int IDC_RATE = 1207;
    static constexpr int IDC_DURATION = 1666;
    static constexpr int IDC_FACTOR = 1663;
    static constexpr int IDC_HELP = 1664;

    CCommandCheckCalcLengthDlgWindow(CCommandCheckCalcLengthDlg& dialog, const CUiHooks& hooks,
                                     QWidget* pParent = nullptr);

    QComboBox* m_pChannels;
    QComboBox* m_pRate;
    QTimeEdit* m_pDuration;
    QLineEdit* m_pFactor;

private:
    void OnOK();

    CCommandCheckCalcLengthDlg& m_dialog;
};
