#include "app/host/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#ifdef Q_OS_WIN
#include "core/platform/windows/process_start.h"
#endif

namespace quendrix {

namespace {

// A start address is short; a peer that sends more than this, or nothing, is dropped.
constexpr qint64 kMaxMessage = 4096;
constexpr int kPeerMs = 5000;
constexpr int kRetryMs = 200;
// The socket path limit of Unix (sun_path), with room for the terminating NUL.
constexpr qsizetype kMaxSocketPath = 100;

const QByteArray kAnswer = QByteArrayLiteral("ok\n");

// One spelling per folder, so two starts that name it differently still meet.
QString folderKey(const QString& dataDir) {
    const QFileInfo info(dataDir);
    QString path = info.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(info.absoluteFilePath());
#ifdef Q_OS_WIN
    path = path.toCaseFolded();  // Windows paths ignore case
#endif
    return path;
}

QString lockPath(const QString& dataDir) {
    return folderKey(dataDir) + QStringLiteral("/till.lock");
}

}  // namespace

SingleInstance::SingleInstance(const QString& dataDir, QObject* parent)
    : QObject(parent), m_dataDir(dataDir) {}

SingleInstance::~SingleInstance() { release(); }

QString SingleInstance::serverName(const QString& dataDir) {
    const QString key = folderKey(dataDir);
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(24));
    const QString name = QStringLiteral("quendrix-till-") + hash;
#ifdef Q_OS_WIN
    return name;
#else
    // A name in the shared temporary folder could be taken first by another user, who would
    // then be handed the start address (a pairing code): stay in the user's own folders.
    const QString inFolder = key + QStringLiteral("/till.sock");
    if (inFolder.toUtf8().size() < kMaxSocketPath) return inFolder;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString inRuntime = runtime + QLatin1Char('/') + name + QStringLiteral(".sock");
    if (!runtime.isEmpty() && inRuntime.toUtf8().size() < kMaxSocketPath) return inRuntime;
    return name;
#endif
}

SingleInstance::Start SingleInstance::start(const QString& startAddress, int waitMs) {
    QDir().mkpath(m_dataDir);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (claim()) return Start::First;
        if (handOver(startAddress)) return Start::HandedOver;
        // The holder may still be opening its window, or closing it.
        if (waited.elapsed() >= waitMs) return Start::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstance::claim() {
    if (m_holding) return true;
    QDir().mkpath(m_dataDir);
    auto lock = std::make_unique<QLockFile>(lockPath(m_dataDir));
    // Held for the life of the till; a holder that died leaves a lock its process id exposes.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    m_lock = std::move(lock);
    m_holding = true;

    const QString name = serverName(m_dataDir);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);  // left by a till that died; the lock is ours now
    if (m_server->listen(name)) {
        connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    } else {
        // Later starts then find the folder held and say so; this till runs all the same.
        qWarning("the till cannot listen for later starts: %s",
                 qPrintable(m_server->errorString()));
    }
    return true;
}

void SingleInstance::release() {
    if (m_server) {
        m_server->close();
        m_server.reset();
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
    m_holding = false;
}

bool SingleInstance::handOver(const QString& startAddress) {
    QLocalSocket socket;
    socket.connectToServer(serverName(m_dataDir));
    if (!socket.waitForConnected(1000)) return false;
#ifdef Q_OS_WIN
    win::allowForegroundHandOver();
#endif
    // Encoded, so the address arrives exactly as it was given, line breaks and all.
    socket.write(QUrl::toPercentEncoding(startAddress) + '\n');
    if (!socket.waitForBytesWritten(kPeerMs)) return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kPeerMs)) return false;
    }
    return socket.readLine(kMaxMessage) == kAnswer;
}

void SingleInstance::accept() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        QTimer::singleShot(kPeerMs, peer, [peer] { peer->abort(); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            if (!peer->canReadLine()) {
                if (peer->bytesAvailable() > kMaxMessage) peer->abort();
                return;
            }
            QByteArray line = peer->readLine(kMaxMessage);
            if (!line.endsWith('\n')) {
                peer->abort();
                return;
            }
            line.chop(1);
            peer->write(kAnswer);
            peer->flush();
            peer->disconnectFromServer();
            Q_EMIT activated(QUrl::fromPercentEncoding(line));
        });
    }
}

}  // namespace quendrix
