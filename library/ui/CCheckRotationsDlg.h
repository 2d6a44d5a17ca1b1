#pragma once

#include "platform/CTime.h"

#include <QDialog>

class CDateEdit;
class QSpinBox;

// "Check Rotations": the day up to which cuts must stay valid, the days of warning before it,
// and whether all files of the window or only the selected ones are checked.
class CCheckRotationsDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 631;
    enum Control
    {
        IDC_PICK_DATE = 3966,
        IDC_ALL_FILES = 1394,
        IDC_SELECTED_FILES = 1395,
    };
    enum Scope
    {
        kScopeUnset = -1,
        kScopeAll = 0,
        kScopeSelected = 1,
    };

    CCheckRotationsDlg(const CTime& now, QWidget* pParent = nullptr);

    int DoModal() { return exec(); }
    // The chosen date at 23:59:59.
    CTime GetEndDate() const;

    CTime m_date;
    int m_nDays = 7;
    int m_nScope = kScopeUnset;

    CDateEdit* m_pDateEdit;
    QSpinBox* m_pDays;

private:
    void OnPickDate();
    void OnScope(int nScope);
    void ShowDate();
};
