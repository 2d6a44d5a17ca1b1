#pragma once

#include "platform/COleDateTime.h"

#include <QDialog>

#include <string>

class CTimeEdit;
class QCalendarWidget;
class QLabel;

// A date from a picker and a time of day in hours and minutes, with a line of text above them
// ("NONE": no text). After OK: the date and time, seconds 0; invalid for hours above 23 or
// minutes above 59.
class CSelectDateTimeDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 403;

    CSelectDateTimeDlg(const std::string& text, const COleDateTime& initial, QWidget* pParent = nullptr);
    int DoModal();
    void OnOK();

    QCalendarWidget* GetPicker() const { return m_pPicker; }
    CTimeEdit* GetTimeEdit() const { return m_pTime; }
    QLabel* GetText() const { return m_pText; }

    COleDateTime m_result;

private:
    QCalendarWidget* m_pPicker = nullptr;
    CTimeEdit* m_pTime = nullptr;
    QLabel* m_pText = nullptr;
};
