// One till per data folder. The first start takes a lock file in the folder and listens on
// a local socket named from the folder's path; a later start on the same folder passes its
// start address to that till, which comes to the front, and ends instead of opening the
// store a second time. UI thread only (after the application object exists).
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

namespace quendrix {

class SingleInstance : public QObject {
    Q_OBJECT

  public:
    enum class Start {
        First,       // this start holds the folder: go on and open the till
        HandedOver,  // the running till took the start address: end this process
        NoAnswer,    // the folder is held, but its till did not answer in time
    };

    explicit SingleInstance(const QString& dataDir, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the folder when it is free, else hands `startAddress` (may be empty) to the
    // till that holds it; tries again until `waitMs` has passed while that till is still
    // starting or ending.
    Start start(const QString& startAddress, int waitMs = 10'000);
    // Takes the folder if it is free; false when another till holds it.
    bool claim();
    // Gives up the folder (before a restart starts the next process).
    void release();
    bool holding() const { return m_holding; }

    // The socket's name: from a hash of the folder's path, so each data folder has its own;
    // on Unix a path inside the folder (else in the user's runtime folder), never a name
    // in the shared temporary folder.
    static QString serverName(const QString& dataDir);

  Q_SIGNALS:
    // A later start asked for the window; `startAddress` is what it was started with.
    void activated(const QString& startAddress);

  private:
    bool handOver(const QString& startAddress);
    void accept();

    QString m_dataDir;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
    bool m_holding = false;
};

}  // namespace quendrix
