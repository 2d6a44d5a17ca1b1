#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

// One running copy per user and display. The first copy answers on a local socket; a later
// copy that reaches it asks it to come to the front and then ends. The socket lives in the
// user's runtime folder where there is one; copies of other users are neither answered nor
// asked.
class CSingleInstance : public QObject
{
    Q_OBJECT

public:
    // How long a later copy waits to reach the first one and for its answer.
    static constexpr int kAnswerTimeoutMs = 5000;

    explicit CSingleInstance(QString serverName, QObject* parent = nullptr);
    ~CSingleInstance() override;

    // The socket name for this user and display.
    static QString DefaultServerName();
    static QString ServerNameFor(uid_t uid, const QString& display, const QString& runtimeFolder);

    // True when a running copy answered: it has been asked to come to the front.
    bool RaiseRunningCopy();
    // Starts answering later copies. False when a running copy answers already; a socket left
    // behind by a copy that ended without closing it is taken over.
    bool Listen();
    void Close();
    bool IsListening() const { return m_pServer != nullptr; }
    const QString& GetServerName() const { return m_strServerName; }

    // Called in the first copy when a later one asks it to come to the front.
    std::function<void()> m_onRaise;

private:
    bool AnswersConnections() const;
    void OnNewConnection();
    void OnRequest(QLocalSocket* socket);

    QString m_strServerName;
    std::unique_ptr<QLocalServer> m_pServer;
};
