#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// SIGTERM and SIGINT as an event of the user-interface thread: the handler only writes a byte
// into a pipe, and the pipe's notifier runs the callback from the event loop (also from a modal
// dialog's). One instance at a time; the previous handlers come back when it goes.
class CTerminationSignals : public QObject
{
public:
    explicit CTerminationSignals(std::function<void(int nSignal)> onSignal);
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

private:
    void OnReadable();

    std::function<void(int nSignal)> m_onSignal;
    QSocketNotifier* m_pNotifier = nullptr;
};
