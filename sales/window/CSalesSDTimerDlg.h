#pragma once

#include <QDialog>
#include <QTimer>

#include <string>

class CSalesUtility;
class QLineEdit;
class QPushButton;

// "Smart Dialer": the countdown of a break or lunch. Its own timer shows the time the Sales
// frame's clock has left; "End Break" (OK) ends the break or lunch, closing otherwise lets it run.
class CSalesSDTimerDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 506;
    static constexpr int IDC_REMAINING = 2142;
    static constexpr int IDC_TEXT = 2144;
    static constexpr int kTimer = 1;
    static constexpr int kTimerMs = 500;

    CSalesSDTimerDlg(CSalesUtility& utility, const std::string& text, QWidget* pParent = nullptr);
    int DoModal();
    void OnTimer(int nId);

    QLineEdit* GetRemainingEdit() const { return m_pRemaining; }
    QLineEdit* GetTextEdit() const { return m_pText; }
    QPushButton* GetOkButton() const { return m_pOk; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    CSalesUtility& m_utility;
    QLineEdit* m_pRemaining = nullptr;
    QLineEdit* m_pText = nullptr;
    QPushButton* m_pOk = nullptr;
    QTimer m_timer;
};
