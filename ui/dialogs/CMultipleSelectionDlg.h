#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;

// "Multiple Selection": several items picked from a list, given back as one text.
class CMultipleSelectionDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 668;
    static constexpr int IDC_SELECTION_LIST = 1479;

    explicit CMultipleSelectionDlg(QWidget* pParent = nullptr);

    int DoModal();

    std::vector<std::string> m_items; // in, in list order
    std::string m_strSelection;       // out: the selected items in list order joined by ","

    QListWidget* m_pList;

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    bool m_bInitialised = false;
};
