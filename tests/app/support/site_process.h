// Runs velmora-site (the stand-in website) with its demo shop for one test, through the
// shared starter, in Qt's types; stops it when destroyed. UI thread of a test only.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "tests/support/site_starter.h"

namespace quendrix::testing {

class SiteProcess {
  public:
    SiteProcess();
    ~SiteProcess();

    // Starts `velmora-site --demo` with `extraArgs`; false (with a QWARN) when it did
    // not come up within 30 s or the binary is missing (QUENDRIX_SITE_BIN).
    bool start(const QStringList& extraArgs = {});
    void stop();

    QString url() const { return m_url; }
    QString pairCode() const { return m_pairCode; }
    QString login() const { return m_login; }
    QString password() const { return m_password; }
    QString businessCode() const { return m_business; }
    // The account with two businesses and a two-step code.
    QString ownerLogin() const { return m_ownerLogin; }
    QString ownerPassword() const { return m_ownerPassword; }
    // A two-step code of the owner that the site takes now, asked of the site each time (codes
    // change every 30 seconds and each is taken once); empty when the site did not answer.
    QString twoFactorCode() const;

    static bool available();

  private:
    std::unique_ptr<SiteStarter> m_site;
    QString m_url, m_pairCode, m_login, m_password, m_business;
    QString m_ownerLogin, m_ownerPassword, m_adminSecret;
};

}  // namespace quendrix::testing
