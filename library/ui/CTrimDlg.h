#pragma once

#include <QDialog>

#include <string>

class CTimeEdit;
class QLineEdit;
class QSlider;

// "Trim Audio File": confirms the files, times and speed before the editor starts the outside
// trimmer. The time edits only inform; the caller reads the output file and the throttle.
class CTrimDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 525;
    static constexpr int kThrottleMin = 1;
    static constexpr int kThrottleMax = 90;
    // The time edits' "00:00:00.00" form.
    static constexpr int kTimeFormatHundredths = 11;

    explicit CTrimDlg(QWidget* pParent = nullptr);

    int DoModal();

    std::string m_strIntroTime;
    std::string m_strOutroTime;
    std::string m_strInputFile;
    std::string m_strOutputFile;
    int m_nThrottle = 0;

    QLineEdit* m_pInputFile;
    QLineEdit* m_pOutputFile;
    CTimeEdit* m_pIntroTime;
    CTimeEdit* m_pOutroTime;
    QSlider* m_pThrottle;

public slots:
    void OnOK();

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    static void ShowTime(CTimeEdit& edit, const std::string& text);

    bool m_bInitialised = false;
};
