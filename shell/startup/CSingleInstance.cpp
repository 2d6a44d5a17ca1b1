#include "shell/startup/CSingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace
{

constexpr char kRaiseRequest[] = "RAISE\n";
constexpr char kRaiseAnswer[] = "OK\n";

bool PeerIsThisUser(const QLocalSocket* socket)
{
    struct ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                        &size) == 0 &&
           peer.uid == ::getuid();
}

} // namespace

CSingleInstance::CSingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_strServerName(std::move(serverName))
{
}

CSingleInstance::~CSingleInstance()
{
    Close();
}

QString CSingleInstance::ServerNameFor(uid_t uid, const QString& display, const QString& runtimeFolder)
{
    QString displayPart = display.isEmpty() ? QStringLiteral("none") : display;
    for (QChar& c : displayPart)
        if (!c.isLetterOrNumber() && c != '-' && c != '.')
            c = '_';
    const QString name = QStringLiteral("Fennimar32Class-%1-%2").arg(uid).arg(displayPart);
    if (!runtimeFolder.isEmpty() && QDir(runtimeFolder).exists())
        return QDir(runtimeFolder).filePath(name);
    return name;
}

QString CSingleInstance::DefaultServerName()
{
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("WAYLAND_DISPLAY");
    return ServerNameFor(::getuid(), display, qEnvironmentVariable("XDG_RUNTIME_DIR"));
}

bool CSingleInstance::RaiseRunningCopy()
{
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    // A socket of another user's under this name is no copy of ours.
    if (!socket.waitForConnected(kAnswerTimeoutMs) || !PeerIsThisUser(&socket))
        return false;
    socket.write(kRaiseRequest);
    socket.waitForBytesWritten(kAnswerTimeoutMs);
    // The answer comes once the first copy has come to the front; a copy that does not
    // answer is running all the same.
    while (!socket.canReadLine() && socket.waitForReadyRead(kAnswerTimeoutMs))
    {
    }
    socket.disconnectFromServer();
    return true;
}

bool CSingleInstance::AnswersConnections() const
{
    QLocalSocket probe;
    probe.connectToServer(m_strServerName);
    const bool bConnected = probe.waitForConnected(kAnswerTimeoutMs) && PeerIsThisUser(&probe);
    probe.abort();
    return bConnected;
}

bool CSingleInstance::Listen()
{
    if (m_pServer)
        return true;
    // No socket options: with them the server would be bound elsewhere and renamed into place,
    // silently replacing the socket of a copy that runs. Other users are turned away by their
    // credentials instead (and the runtime folder is the user's own).
    auto server = std::make_unique<QLocalServer>();
    bool bListening = server->listen(m_strServerName);
    if (!bListening && server->serverError() == QAbstractSocket::AddressInUseError && !AnswersConnections())
    {
        QLocalServer::removeServer(m_strServerName);
        bListening = server->listen(m_strServerName);
    }
    if (!bListening)
        return false;
    connect(server.get(), &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    m_pServer = std::move(server);
    return true;
}

void CSingleInstance::Close()
{
    if (!m_pServer)
        return;
    m_pServer->close();
    m_pServer.reset();
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_pServer ? m_pServer->nextPendingConnection() : nullptr)
    {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket))
        {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnRequest(socket); });
        if (socket->canReadLine())
            OnRequest(socket);
    }
}

void CSingleInstance::OnRequest(QLocalSocket* socket)
{
    while (socket->canReadLine())
    {
        if (socket->readLine() != kRaiseRequest)
            continue;
        if (m_onRaise)
            m_onRaise();
        socket->write(kRaiseAnswer);
        socket->flush();
    }
}
