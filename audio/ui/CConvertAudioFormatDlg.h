#pragma once

#include "audio/CConvertAudioFormat.h"

#include <QDialog>

#include <string>
#include <thread>

class QLineEdit;
class QProgressBar;
class QTimer;

// The small window that shows a conversion to MP2 or MP3 while a worker thread does it. It
// closes by itself when the worker has finished; it has no buttons, and Escape does not close
// it while the worker runs.
class CConvertAudioFormatDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 537;
    static constexpr int IDC_STATUS = 1450;
    static constexpr int IDC_PROGRESS = 2518;
    static constexpr int kTimerMs = 250;

    explicit CConvertAudioFormatDlg(int nCompress = 1, QWidget* pParent = nullptr);
    ~CConvertAudioFormatDlg() override;

    void SetTargetFormat(const std::string& format, int nBitRate) { m_convert.SetTargetFormat(format, nBitRate); }
    void SetFiles(const std::string& input, const std::string& output) { m_convert.SetFiles(input, output); }

    // IDOK when the output was written; IDCANCEL when the conversion failed, GetError telling why.
    int DoModal();
    std::string GetError() const { return m_convert.GetError(); }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnInitDialog();
    void OnTimer();

    QLineEdit* m_pStatus;
    QProgressBar* m_pProgress;
    QTimer* m_pTimer;
    CConvertAudioFormat m_convert;
    bool m_bStarted = false;
    std::jthread m_worker; // last: joined before the conversion it runs goes
};
