#pragma once

#include "platform/CTime.h"

#include <QDialog>

class CTimeEdit;
class QDateEdit;

// "Scan, Audition, Modify, or Delete Audio Cuts": the moment before which cuts count as expired.
class CScanAudioDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 716;

    CScanAudioDlg(const CTime& initial, QWidget* pParent = nullptr);

    int DoModal() { return exec(); }
    void OnOK();

    // After OK: the picked day at the hours and minutes typed, 0 seconds.
    CTime m_result;
    QDateEdit* m_pDate;
    CTimeEdit* m_pTime;
};
