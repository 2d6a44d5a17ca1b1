#pragma once

#include "platform/COleDateTime.h"

#include <QDialog>

#include <string>

class QCalendarWidget;
class QLabel;

// Picks a day on a month calendar. Unless the result is IDCANCEL the caller takes m_Date.
class CCalendarPickerDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 632;

    explicit CCalendarPickerDlg(QWidget* pParent = nullptr);

    int DoModal();

    std::string m_strPrompt;
    COleDateTime m_Date; // now at construction; after OK the chosen day at 00:00
    QCalendarWidget* m_pCalendar;

public slots:
    void OnSelect();
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void ShowDate();

    QLabel* m_pPrompt;
    bool m_bInitialised = false;
};
