#pragma once

#include "ui/controls/CDateEdit.h"
#include "platform/COleDateTime.h"
#include "ui/CUiHooks.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;

// Asks for one date in a masked date edit, under a caption and up to three lines of text.
// After IDOK, m_Date holds the date and m_strResult the same as "M/D/YYYY".
class CMaskedDateDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 353;

    explicit CMaskedDateDlg(const std::string& caption, QWidget* pParent = nullptr);

    int DoModal();
    void SetUiHooks(const CUiHooks& hooks);
    // The clock whose date is shown when m_Date is not valid.
    void SetClock(std::function<COleDateTime()> now) { m_now = std::move(now); }

    CDateEdit m_DateEdit;
    COleDateTime m_Date;      // in: shown at start (zero shows an empty edit); out: the date
    std::string m_strResult;  // out
    std::string m_strCaption;
    std::string m_strLine1;   // above the edit
    std::string m_strLine2;   // below it
    std::string m_strLine3;

public slots:
    void OnOK();
    void OnHelp();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();

    QLabel* m_pLine1;
    QLabel* m_pLine2;
    QLabel* m_pLine3;
    CUiHooks m_hooks = CUiHooks::Default();
    std::function<COleDateTime()> m_now = &COleDateTime::GetCurrentTime;
    bool m_bInitialised = false;
};
