#pragma once

#include <QDialog>

#include <functional>

class QTimer;

// "Record Stopping": waits, modally, for a recorder to be let go by its owner; the owner's own
// timer goes on meanwhile. ABORT ends the wait at once, and the caller then disposes of the
// recorder itself. Esc does not end it.
class CStoppingRecordingDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int IDD = 675;
    static constexpr int IDC_ABORT = 4064;
    static constexpr int kTimerId = 52;
    static constexpr int kTimerPeriodMs = 50;

    explicit CStoppingRecordingDlg(QWidget* pParent = nullptr);

    // The pointer watched: the wait ends once it is null.
    template <typename Pointer>
    void Watch(const Pointer* pWatched)
    {
        m_watchedGone = [pWatched] { return *pWatched == nullptr; };
    }
    // Or any test of the same kind.
    std::function<bool()> m_watchedGone;

    // IDCANCEL once the pointer is null (at once without anything to watch), IDC_ABORT for ABORT.
    int DoModal();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void OnTimer();

    QTimer* m_pTimer;
};
