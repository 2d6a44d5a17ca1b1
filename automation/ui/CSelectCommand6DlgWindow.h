#pragma once

#include "ui/CUiHooks.h"

#include <QDialog>

#include <array>

class CSelectCommand6Dlg;
class QCheckBox;
class QTableWidget;

// "Select Playlist Command": the five lists of CSelectCommand6Dlg side by side. Rows that cannot
// be chosen in the mode or file format are drawn on the button face; the chosen row of the
// current list in the highlight colours. Keys and clicks go to the dialog's logic.
class CSelectCommand6DlgWindow : public QDialog
{
    Q_OBJECT

public:
    CSelectCommand6DlgWindow(CSelectCommand6Dlg& dialog, CUiHooks hooks, QWidget* pParent = nullptr);

    QTableWidget* List(int nList) const { return m_lists[static_cast<size_t>(nList)]; }
    QCheckBox* AutoCloseBox() const { return m_pAutoClose; }
    // Shows the logic's current list and rows.
    void Refresh();
    void OnOK();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    // A key for the logic; false when it is not one the dialog takes.
    bool HandleKey(QKeyEvent* pEvent);
    void OnClick(int nList, int nRow, bool bDouble);

    CSelectCommand6Dlg& m_dialog;
    CUiHooks m_hooks;
    std::array<QTableWidget*, 5> m_lists{};
    QCheckBox* m_pAutoClose = nullptr;
};
