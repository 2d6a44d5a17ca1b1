#pragma once

#include <QDialog>

#include <string>

class QLabel;

// "MessageBox OKCANCEL": a long text with OK and Cancel; Alt+Y answers OK.
class CMessageBoxOKCancel : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 507;
    static constexpr int IDC_MESSAGE_TEXT = 1770;

    explicit CMessageBoxOKCancel(QWidget* pParent = nullptr);

    int DoModal();

    std::string m_strCaption; // in
    std::string m_strText;    // in

protected:
    void showEvent(QShowEvent* pEvent) override;
    // Every key the dialog or a control of it receives passes the Alt+Y accelerator first.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QLabel* m_pText;
    bool m_bInitialised = false;
};
