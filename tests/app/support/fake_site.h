// A scripted HTTP server on loopback for tests that must see the exact requests the till
// sends: it records each request and answers with the next scripted reply (or holds it
// unanswered). UI thread of a test; it runs on the test's event loop.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>

#include "core/store/local_store.h"

namespace quendrix::testing {

struct FakeRequest {
    QString method;
    QString path;
    QByteArray body;
    QByteArray head;  // request line and headers
    Json json() const;
};

struct FakeReply {
    int status = 200;
    Json body = Json::object();
    bool hold = false;        // never answer (the request stays under way)
    QByteArray rawBody = {};  // when set, sent as the body in place of `body`
};

class FakeSite : public QObject {
    Q_OBJECT
  public:
    FakeSite();
    QString url() const;
    // Replies in order; when none is left, 500 {"message": "no reply scripted"}. `headers`:
    // more header lines for this reply, each ending in "\r\n".
    void reply(FakeReply r, QByteArray headers = {}) {
        m_replies.push_back(std::move(r));
        m_headers.push_back(std::move(headers));
    }
    const QList<FakeRequest>& requests() const { return m_requests; }
    // Answers the held requests with `r` (or drops them when `drop`).
    void release(const FakeReply& r, bool drop = false);

  private:
    void onConnection();
    void onData(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const FakeReply& r, const QByteArray& headers = {});

    QTcpServer m_server;
    std::deque<FakeReply> m_replies;
    std::deque<QByteArray> m_headers;  // beside each of m_replies
    QList<FakeRequest> m_requests;
    QList<QTcpSocket*> m_held;
};

}  // namespace quendrix::testing
