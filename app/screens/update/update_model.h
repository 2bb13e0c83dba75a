// The update offer: checks the manifest through the host's update facility (or the phone
// updater), holds at most one offer and installs it on one press, with its progress.
// Given the jobs, the website and the platform; UI thread only (the checks
// and the run are jobs).
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "app/controller/screen_services.h"
#include "core/update/update_flow.h"

namespace quendrix {

class UpdateModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool offer READ offer NOTIFY offerChanged)
    Q_PROPERTY(QString version READ version NOTIFY offerChanged)
    Q_PROPERTY(QString notes READ notes NOTIFY offerChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY offerChanged)
    Q_PROPERTY(bool installing READ installing NOTIFY installingChanged)
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)

  public:
    UpdateModel(Jobs& jobs, SiteAccess site, QString platform, QObject* parent = nullptr);
    ~UpdateModel() override;

    // A guarded check: only online and not while installing. Its result replaces the
    // offer (none hides the bar); a failed check changes nothing and says nothing.
    void runUpdateCheck();
    // The bar's button: installs the offer, or only explains a phone reinstall.
    Q_INVOKABLE void startUpdate();

    bool offer() const { return m_offer.has_value(); }
    QString version() const;
    QString notes() const;
    QString kind() const;
    bool installing() const { return m_installing; }
    int progress() const { return m_progress; }

    // The host's update facility, made on first use from the build settings with the
    // controller's website address. Tests set its seams or give their own.
    UpdateFacility& facility();
    void setFacility(std::shared_ptr<UpdateFacility> facility);
    // The phone build's updater plug-in (none on the desktop).
    void setPhoneUpdater(std::shared_ptr<PhoneUpdater> phone);
    // What fetches the phone's manifest (default: the curl transport, made on first use).
    void setPhoneTransport(std::shared_ptr<HttpTransport> transport);
    // What restarts the process after an install that did not end it (default: hostRestart).
    void setRestart(std::function<void()> restart);
    // The platform the checks use; empty (the default) is the one given at creation.
    void setPlatform(const QString& platform);
    // Checks started, for tests that prove a check did or did not run.
    int checksStarted() const { return m_checksStarted; }

  Q_SIGNALS:
    void offerChanged();
    void installingChanged();
    void progressChanged();
    // A line for the note, as the Urdu text of the text table.
    void noted(const QString& urduMessage);
    // An install has started (the error line is cleared) or failed.
    void installStarted();
    void failed(const std::exception_ptr& error);

  public:
    // A failed install's line in the language shown now.
    static QString failureLine(const std::exception_ptr& error, const Language& language);

  private:
    UpdateFlowContext flowContext();
    void setOffer(std::optional<UpdateOffer> offer);
    void setInstalling(bool installing);
    void setProgress(int progress);

    Jobs& m_jobs;
    SiteAccess m_site;
    QString m_hostPlatform;
    std::shared_ptr<UpdateFacility> m_facility;
    std::shared_ptr<PhoneUpdater> m_phone;
    std::shared_ptr<HttpTransport> m_transport;
    std::function<void()> m_restart;
    QString m_platform;
    std::optional<UpdateOffer> m_offer;
    bool m_installing = false;
    int m_progress = 0;
    int m_checksStarted = 0;
};

}  // namespace quendrix
