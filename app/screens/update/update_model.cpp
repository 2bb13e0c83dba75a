/*
 * Looks for a newer version, holds the offer found and runs its installation, reporting progress
 * and outcome through signals. A check and an install are both handed to the jobs object, and
 * their results come back through setOffer() or the callbacks in startUpdate(). The m_installing
 * flag ties the two together: while it is set, no new check or second install starts, and
 * setOffer() does not release the handle in use. What a check works with depends on the platform
 * and is gathered by flowContext().
 */
#include "app/screens/update/update_model.h"

#include <QCoreApplication>
#include <QPointer>
#include <atomic>

#include "app/controller/failure_text.h"
#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/host/restart.h"
#include "core/platform/clock.h"
#include "core/text/text_table.h"

namespace quendrix {
namespace {

// The process's own arguments for the restart after installing: no program path, and no
// start address (a pairing link is used once).
std::vector<std::string> restartArguments() {
    std::vector<std::string> args;
    const QStringList all = QCoreApplication::arguments();
    // Counting starts at 1 to leave out the program path. Arguments of "app", "QUENDRIX:x" and
    // "--y" give just "--y", since the prefix is matched in either case.
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (all[i].startsWith(QStringLiteral("quendrix:"), Qt::CaseInsensitive)) continue;
        args.push_back(all[i].toStdString());
    }
    return args;
}

}  // namespace

UpdateModel::UpdateModel(Jobs& jobs, SiteAccess site, QString platform, QObject* parent)
    : QObject(parent),
      m_jobs(jobs),
      m_site(std::move(site)),
      m_hostPlatform(std::move(platform)),
      m_restart([] { hostRestart(); }) {}

UpdateModel::~UpdateModel() = default;

QString UpdateModel::version() const {
    return m_offer ? QString::fromStdString(m_offer->version) : QString();
}

QString UpdateModel::notes() const {
    return m_offer ? QString::fromStdString(m_offer->notes) : QString();
}

QString UpdateModel::kind() const {
    return m_offer ? QString::fromStdString(m_offer->kind) : QString();
}

UpdateFacility& UpdateModel::facility() {
    if (!m_facility) {
        UpdateSettings settings = defaultUpdateSettings();
        // Every trailing slash is cut, so that the joined address has exactly one before
        // "downloads". With no website set, the endpoints of the default settings stay.
        QString site = m_site.websiteUrl;
        while (site.endsWith(QLatin1Char('/'))) site.chop(1);
        if (!site.isEmpty()) {
            settings.endpoints = {site.toStdString() + "/downloads/update.json"};
        }
        // Built once and then kept, so the website address is read only at the first use.
        m_facility = std::make_shared<UpdateFacility>(std::move(settings), m_site.transport,
                                                      restartArguments());
    }
    return *m_facility;
}

void UpdateModel::setFacility(std::shared_ptr<UpdateFacility> facility) {
    m_facility = std::move(facility);
}

void UpdateModel::setPhoneUpdater(std::shared_ptr<PhoneUpdater> phone) {
    m_phone = std::move(phone);
}

void UpdateModel::setPhoneTransport(std::shared_ptr<HttpTransport> transport) {
    m_transport = std::move(transport);
}

void UpdateModel::setRestart(std::function<void()> restart) { m_restart = std::move(restart); }

void UpdateModel::setPlatform(const QString& platform) { m_platform = platform; }

UpdateFlowContext UpdateModel::flowContext() {
    UpdateFlowContext context;
    // A platform set by setPlatform() wins over the one given at creation. A platform other than
    // the two below gets a context with nothing but its name.
    context.platform = (m_platform.isEmpty() ? m_hostPlatform : m_platform).toStdString();
    if (context.platform == "windows") {
        // Called for its effect: it fills m_facility, which the context then shares.
        facility();
        context.host = m_facility;
    } else if (context.platform == "android") {
        // A transport given earlier through setPhoneTransport() is kept; otherwise the website's
        // own is used from now on.
        if (!m_transport) m_transport = m_site.transport;
        context.phone = m_phone;
        context.transport = m_transport;
        context.nowMillis = [] { return nowMillis(); };
    }
    return context;
}

void UpdateModel::runUpdateCheck() {
    if (!m_site.online() || m_installing) return;
    QString site = m_site.websiteUrl;
    if (site.isEmpty()) site = m_site.server();
    // Counted after the guard above, so a refused check does not show in checksStarted().
    ++m_checksStarted;
    // The context and address are made here and copied into the job, which therefore reads no
    // member of this model.
    const UpdateFlowContext context = flowContext();
    const std::string address = site.toStdString();
    m_jobs.run(
        this, [context, address] { return checkForUpdate(context, address); },
        [this](std::optional<UpdateOffer> offer) { setOffer(std::move(offer)); },
        [](std::exception_ptr) {
            // A failed check is silent and keeps the last offer.
        });
}

void UpdateModel::startUpdate() {
    if (!m_offer || m_installing) return;
    // This kind only shows a note and leaves before the installing flag is set, so the button
    // stays usable.
    if (m_offer->kind == "reinstall") {
        Q_EMIT noted(QString::fromStdString(oldAppUpdateText()));
        return;
    }
    // Set before the job is queued, so a second press meanwhile stops at the first test. The
    // progress of an earlier attempt is wiped next.
    setInstalling(true);
    setProgress(0);
    Q_EMIT installStarted();

    // Copied out of the offer because a check begun before the press can still finish during the
    // install and replace m_offer.
    const auto run = m_offer->run;
    const bool desktop = m_offer->handle.has_value();
    // Becomes null if the model is destroyed, which a late progress report must be able to notice.
    QPointer<UpdateModel> self(this);
    m_jobs.run(
        this,
        [run, self] {
            return run([self](int percent) {
                // Progress is reported from inside the job, so it is queued to the application
                // object's thread. The pointer is tested there, just before use, and not at the
                // time of sending.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, percent] {
                        if (self) self->setProgress(percent);
                    },
                    Qt::QueuedConnection);
            });
        },
        [this, desktop](std::string status) {
            if (status == "permission_needed") {
                Q_EMIT noted(QString::fromUtf8(
                    "فون کی سیٹنگ میں \"اس ذریعے سے ایپ انسٹال کرنے کی اجازت\" آن کریں، پھر واپس "
                    "آ کر دوبارہ \"ابھی اپڈیٹ کریں\" دبائیں۔"));
            } else {
                Q_EMIT noted(QString::fromUtf8(
                    "نیا ورژن انسٹال ہو رہا ہے… اگر فون پوچھے تو \"اپڈیٹ\" دبائیں۔"));
            }
            setInstalling(false);
            // Windows has ended the process by now; where the installer did not, start again.
            if (desktop && m_restart) m_restart();
        },
        [this](std::exception_ptr error) {
            // The offer itself is left in place, so the same button can try again.
            Q_EMIT failed(error);
            setInstalling(false);
        });
}

QString UpdateModel::failureLine(const std::exception_ptr& error, const Language& language) {
    // The host's own messages are English; the till's (a cutoff) are in the table.
    return language.tr(QString::fromUtf8("اپڈیٹ نہیں ہو سکی")) + QStringLiteral(": ") +
           failureText(error, &language);
}

void UpdateModel::setOffer(std::optional<UpdateOffer> offer) {
    // Remembered before the offer is replaced, so that going from no offer to no offer sends no
    // signal. An old handle is released only if the new offer lacks it: handle 3 followed by 4
    // releases 3, while 3 followed by 3 keeps it.
    const bool had = m_offer.has_value();
    // A run in progress still uses its record; it is kept until the process ends then.
    if (m_offer && m_offer->handle && m_facility && !m_installing &&
        (!offer || offer->handle != m_offer->handle)) {
        m_facility->hostReleaseHandle(*m_offer->handle);
    }
    m_offer = std::move(offer);
    if (had || m_offer) Q_EMIT offerChanged();
}

void UpdateModel::setInstalling(bool installing) {
    if (installing == m_installing) return;
    m_installing = installing;
    Q_EMIT installingChanged();
}

void UpdateModel::setProgress(int progress) {
    // Repeated reports of the same percentage send no signal.
    if (progress == m_progress) return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

}  // namespace quendrix
