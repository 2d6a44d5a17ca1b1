#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CCommandControlDeckDlg;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Control Deck": the deck, the operation and the fields that operation uses.
class CCommandControlDeckDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CCommandControlDeckDlgWindow(CCommandControlDeckDlg& dialog, const CUiHooks& hooks, QWidget* pParent = nullptr);

    QComboBox* m_pDeck;
    QComboBox* m_pOperation;
    QComboBox* m_pFormat;
    QLabel* m_pNameCaption;
    QLineEdit* m_pName;
    QPushButton* m_pBrowse;
    QCheckBox* m_pCurrent;
    QCheckBox* m_pHotLoad;
    QLineEdit* m_pLine;
    QComboBox* m_pDay;
    QLineEdit* m_pFailLine;
    QLineEdit* m_pChannelFilter;
    QLabel* m_pChannelNote;
    QLineEdit* m_pLabel;

private:
    // The fields open, shown and filled as the dialog has them.
    void ShowDialogState();
    void TakeFields();
    void OnOK();

    CCommandControlDeckDlg& m_dialog;
    bool m_bShowing = false;
};
