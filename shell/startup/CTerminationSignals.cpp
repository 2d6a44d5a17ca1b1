/*
 * Carries termination signals from the signal handler to the Qt event loop through a socket pair.
 * The handler writes the signal number at one end; a notifier on the other drains it and runs the
 * callback, where ordinary code is allowed. The descriptors and previous handlers are shared
 * file-level state.
 */
#include "shell/startup/CTerminationSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr int kSignals[] = {SIGTERM, SIGINT};
int s_fds[2] = {-1, -1};
struct sigaction s_previous[std::size(kSignals)];

void OnSignal(int nSignal)
{
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(nSignal);
    // A full pipe already holds a request; nothing more to do.
    [[maybe_unused]] const ssize_t written = ::write(s_fds[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

CTerminationSignals::CTerminationSignals(std::function<void(int nSignal)> onSignal) : m_onSignal(std::move(onSignal))
{
    // Non-blocking ends keep the handler from stalling and let the read loop stop once empty. On
    // failure no handler is installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_fds) != 0)
        return;
    m_pNotifier = new QSocketNotifier(s_fds[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
    struct sigaction action = {};
    action.sa_handler = &OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &s_previous[i]);
}

CTerminationSignals::~CTerminationSignals()
{
    if (!m_pNotifier)
        return;
    // Handlers go back before the descriptors close, so OnSignal cannot write to a closed one.
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &s_previous[i], nullptr);
    delete m_pNotifier;
    ::close(s_fds[0]);
    ::close(s_fds[1]);
    s_fds[0] = s_fds[1] = -1;
}

void CTerminationSignals::OnReadable()
{
    unsigned char byte = 0;
    int nSignal = 0;
    // Signals that pile up become one callback with the last number: SIGINT then SIGTERM reports
    // SIGTERM.
    while (::read(s_fds[0], &byte, 1) == 1)
        nSignal = byte;
    if (nSignal != 0 && m_onSignal)
        m_onSignal(nSignal);
}
