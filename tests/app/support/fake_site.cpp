/*
 * Plays the server side of HTTP on a loopback socket: bytes collect per connection until a request
 * is complete, which is then recorded and paired with the front of the reply queue. The reply is
 * either written at once or its socket is parked until release() is called. Everything runs from
 * Qt signals, so the test must keep its event loop turning.
 */
#include "support/fake_site.h"

namespace quendrix::testing {

// Exceptions are off: a body that is not JSON gives a discarded value instead of throwing.
Json FakeRequest::json() const { return Json::parse(body.toStdString(), nullptr, false); }

FakeSite::FakeSite() {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeSite::onConnection);
}

QString FakeSite::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void FakeSite::onConnection() {
    while (QTcpSocket* s = m_server.nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
    }
}

void FakeSite::onData(QTcpSocket* socket) {
    // A request may arrive in several pieces, so the bytes so far stay on the socket itself and
    // connections cannot mix.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) return;
    const QByteArray head = buffer.left(headerEnd);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    // The 4 is the blank line's "\r\n\r\n": with headerEnd at 100 and a length of 20, it waits for
    // 124 bytes.
    if (buffer.size() < headerEnd + 4 + length) return;
    const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
    FakeRequest request{QString::fromLatin1(first.value(0)), QString::fromLatin1(first.value(1)),
                        buffer.mid(headerEnd + 4, length), head};
    socket->setProperty("buffer", QByteArray());
    m_requests << request;
    FakeReply r;
    QByteArray headers;
    if (!m_replies.empty()) {
        r = m_replies.front();
        headers = m_headers.front();
        // Both queues are popped together, or later replies would get another reply's headers.
        m_replies.pop_front();
        m_headers.pop_front();
    } else {
        r.status = 500;
        r.body = Json{{"message", "no reply scripted"}};
    }
    // The scripted reply is already used up here; its body, status and headers are dropped, and
    // release() supplies the answer.
    if (r.hold) {
        m_held << socket;
        return;
    }
    answer(socket, r, headers);
}

void FakeSite::answer(QTcpSocket* socket, const FakeReply& r, const QByteArray& headers) {
    const QByteArray body =
        r.rawBody.isEmpty() ? QByteArray::fromStdString(r.body.dump()) : r.rawBody;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(r.status) +
                     " X\r\nContent-Type: application/json\r\nConnection: close\r\n" + headers +
                     "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    socket->write(out);
    // Closes only after the pending bytes are written, matching the "Connection: close" header.
    socket->disconnectFromHost();
}

void FakeSite::release(const FakeReply& r, bool drop) {
    for (QTcpSocket* s : m_held) {
        if (drop)
            s->abort();
        else
            answer(s, r);
    }
    m_held.clear();
}

}  // namespace quendrix::testing
