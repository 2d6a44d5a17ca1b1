#pragma once

#include "platform/COleDateTime.h"

#include <QDialog>

#include <string>

class QCalendarWidget;
class QLabel;

// "Date Selector": picks the start or stop date of a cut on a month calendar. The caller reads
// m_date only after IDOK; Cancel leaves it as the caller set it.
class CDateSelectorDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 629;
    static constexpr int IDC_CALENDAR = 3961;

    explicit CDateSelectorDlg(QWidget* pParent = nullptr);

    int DoModal();

    std::string m_strPrompt;
    COleDateTime m_date; // now at construction
    QCalendarWidget* m_pCalendar;

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QLabel* m_pPrompt;
    bool m_bInitialised = false;
};
