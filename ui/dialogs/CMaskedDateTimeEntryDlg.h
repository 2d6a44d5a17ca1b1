#pragma once

#include "ui/controls/CDateEdit.h"
#include "platform/COleDateTime.h"
#include "ui/controls/CTimeEdit.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QRadioButton;

// Asks for a date and a time (a callback), with quick choices from now and, when asked, the
// scope of the change. Any text is accepted: after IDOK an invalid m_DateTime means no date.
class CMaskedDateTimeEntryDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 355;

    CMaskedDateTimeEntryDlg(const std::string& title, int nTimeCode, const COleDateTime& value,
                            bool bShowScope, bool bShowNoCallback, const std::string& prompt,
                            QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks);
    // The clock the quick choices count from.
    void SetClock(std::function<COleDateTime()> now) { m_now = std::move(now); }

    bool GetEntireDatabase() const { return m_bEntireDatabase; }
    bool GetSelectedRecords() const { return m_bSelectedRecords; }

    QPushButton* m_pNoCallback;
    QRadioButton* m_pSelRecords;
    QRadioButton* m_pUpdateCurrentView;
    QRadioButton* m_pEntireDatabase;
    CDateEdit m_DateEdit;
    CTimeEdit m_TimeEdit;
    std::string m_strTitle;
    int m_nTimeCode;
    COleDateTime m_DateTime; // in: shown at start; out: the date and time, invalid for none
    bool m_bEntireDatabase = false;
    bool m_bShowScope;
    bool m_bSelectedRecords = false;
    bool m_bShowNoCallback;
    std::string m_strPrompt;

public slots:
    void OnLaterToday();
    void OnTomorrow();
    void OnNextMonday();
    void OnNextWeek();
    void OnNextMonth();
    void OnNoCallback();
    void OnUpdateCurrentView();
    void OnEntireDatabase();
    void OnSelRecords();
    void OnOK();
    void OnHelp();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();
    void ShowFromNow(double days);
    QLayout* MakeQuickChoices();

    QLabel* m_pPrompt;
    CUiHooks m_hooks = CUiHooks::Default();
    std::function<COleDateTime()> m_now = &COleDateTime::GetCurrentTime;
    bool m_bInitialised = false;
};
