#pragma once

#include <QDialog>

#include <mutex>
#include <string>

class QLabel;
class QTimer;

// A modeless box of two lines that stays up while a long job runs; the job may change the lines
// from any thread.
class CWaitDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 248;
    static constexpr int IDC_WAIT_FIRST = 1213;
    static constexpr int IDC_WAIT_SECOND = 3982;
    static constexpr int kRefreshMs = 1000;

    CWaitDlg(const std::string& firstLine, const std::string& secondLine, QWidget* pParent = nullptr);

    // Shows the box centred on the parent; the caller destroys it when the job ends.
    bool Create(QWidget* pParent);
    void SetFirstLine(const std::string& text);
    void SetSecondLine(const std::string& text);

    QLabel* m_pFirst;
    QLabel* m_pSecond;

private:
    // Shows the lines now on the user-interface thread, or soon from another thread.
    void RequestShowLines();
    void ShowLines();

    mutable std::mutex m_mutex; // guards the two lines
    std::string m_strFirstLine;
    std::string m_strSecondLine;
    QTimer* m_pTimer;
};
