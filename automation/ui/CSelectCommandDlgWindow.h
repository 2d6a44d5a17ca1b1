#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

class CSelectCommandDlg;
class QTableWidget;

// "Select Command": the rows of CSelectCommandDlg in one list with the columns "Hot Key", "#"
// and "Command". A heading click sorts; a key selects the last row of that hot key; Enter or a
// double click chooses.
class CSelectCommandDlgWindow : public QDialog
{
    Q_OBJECT

public:
    CSelectCommandDlgWindow(CSelectCommandDlg& dialog, CUiHooks hooks, QWidget* pParent = nullptr);

    QTableWidget* List() const { return m_pList; }
    // Shows the rows in the logic's order and its selection.
    void Refresh();
    void OnOK();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    CSelectCommandDlg& m_dialog;
    CUiHooks m_hooks;
    QTableWidget* m_pList = nullptr;
    bool m_bFilling = false;
};
