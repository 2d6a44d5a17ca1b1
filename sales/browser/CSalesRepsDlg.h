#pragma once

#include <QDialog>

#include <string>

class CSalesItem;
class QTreeWidget;

// "Sales Reps": the reps of $SALES.CFG with their monthly quotas and aliases. New, Edit and
// Delete write the file at once; OK and Cancel only close the list.
class CSalesRepsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 435;
    static constexpr int IDC_REP_LIST = 1861;
    static constexpr int IDC_NEW = 1761;
    static constexpr int IDC_EDIT = 1767;
    static constexpr int IDC_DELETE = 1862;
    static constexpr const char* kNoneSelected = "No Sales Rep Selected";

    // The file is "<configFolder>$SALES.CFG".
    CSalesRepsDlg(CSalesItem& store, const std::string& configFolder, QWidget* pParent = nullptr);

    int DoModal();
    void LoadRepList();
    void OnNew();
    void OnEdit();
    void OnDelete();

    QTreeWidget* GetList() const { return m_pList; }

private:
    std::string ConfigPath() const;
    bool ReadReps();
    // The selected row, when the rep at its index still has the initials the row shows: another
    // workstation may have changed the file since the list was filled.
    int SelectedRep();
    void Save();

    CSalesItem& m_store;
    std::string m_strConfigFolder;
    QTreeWidget* m_pList = nullptr;
};
