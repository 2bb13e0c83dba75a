/*
 * Turns figures read from the local store and the controller's status into texts and rows for the
 * home screen, and opens pages of the website panel. A refresh reads the store in a job and then
 * replaces the figures as a whole; the getters format from them and from the last status on
 * demand, so a change reaches the screen only through a signal. Opening a page fetches a link in
 * another job and passes it to the panel. One optional key marks an opening and stays set until it
 * fails or the panel is left.
 */
#include "app/screens/home/home_model.h"

#include <QDateTime>
#include <QVariantMap>
#include <algorithm>

#include "app/controller/jobs.h"
#include "app/controller/language.h"
#include "app/models/home_dates.h"
#include "app/screens/home/panel_model.h"
#include "app/models/receipt_printer.h"
#include "core/dashboard/greeting.h"
#include "core/dashboard/panel.h"
#include "core/milk/schedule.h"
#include "core/net/api_error.h"
#include "core/platform/clock.h"
#include "core/sales/bills.h"
#include "core/sales/money.h"
#include "core/store/record_fields.h"
#include "core/store/stored_time.h"
#include "core/sync/device_link.h"

namespace quendrix {
namespace {

const char* const kNeedsInternet =
    "یہ حصہ کھولنے کے لیے انٹرنیٹ چاہیے۔ بل، اشیاء اور گاہک بغیر انٹرنیٹ بھی چلتے ہیں۔";
const char* const kDeviceRevoked =
    "یہ آلہ بند کر دیا گیا ہے یا لاگ اِن ختم ہو گیا۔ دوبارہ سیٹ اپ کریں۔";

QString qs(const std::string& text) { return QString::fromStdString(text); }

QString rupees(double amount) { return QStringLiteral("Rs ") + qs(formatAmount(amount)); }

}  // namespace

HomeModel::HomeModel(Jobs& jobs, Language& language, ReceiptPrinter& receipt, PanelModel& panel,
                     SiteAccess site, QObject* parent)
    : QObject(parent),
      m_jobs(jobs),
      m_language(language),
      m_receipt(receipt),
      m_panel(panel),
      m_site(std::move(site)) {
    // The getters can be asked before the first refresh has answered, so the summary starts from
    // empty input at the current time.
    m_figures.summary = salesSummary({}, nowMillis());
    m_status.now = QDateTime::fromMSecsSinceEpoch(nowMillis());
    connect(&m_language, &Language::changed, this, [this] {
        Q_EMIT textsChanged();
        Q_EMIT figuresChanged();
        rowsUpdated();
    });
}

void HomeModel::setStatus(HomeStatus status) {
    m_status = std::move(status);
    Q_EMIT textsChanged();
}

void HomeModel::refreshHome() {
    const std::int64_t now = nowMillis();
    // Sent before the read starts, so that the clock shown can follow the same instant the figures
    // are computed for.
    Q_EMIT clockRead(home::localDateTime(now));
    // Numbers the refreshes so that answers cannot overwrite newer ones. If 1 and 2 are started
    // and 2 answers first, m_applied becomes 2 and the answer of 1 is dropped. If 2 fails instead,
    // m_applied stays at 0 and the answer of 1 is still used.
    const int generation = ++m_started;
    const std::string path = m_site.storePath.toStdString();
    m_jobs.run(
        this,
        [path, now] {
            // The job runs off the UI thread, so it opens a store of its own from the copied path
            // and touches no member of the model.
            auto store = LocalStore::open(path);
            return readHomeFigures(*store, now);
        },
        [this, generation](HomeFigures figures) {
            if (generation <= m_applied) return;  // a later refresh already answered
            m_applied = generation;
            applyFigures(std::move(figures));
        },
        [](std::exception_ptr) {
            // The store could not be read: the figures shown stay as they are.
        });
}

QString HomeModel::milkDueText() const {
    return QString::fromStdString(formatQuantity(m_figures.milkToday.dueQuantity));
}

QString HomeModel::milkDeliveredText() const {
    return QString::fromStdString(formatQuantity(m_figures.milkToday.delivered));
}

void HomeModel::applyFigures(HomeFigures figures) {
    const bool milkBefore = m_figures.milk;
    m_figures = std::move(figures);
    Q_EMIT figuresChanged();
    rowsUpdated();
    if (m_figures.milk != milkBefore) Q_EMIT milkChanged();
}

void HomeModel::rowsUpdated() {
    if (!m_shown) {
        m_rowsStale = true;
        return;
    }
    m_rowsStale = false;
    Q_EMIT rowsChanged();
}

void HomeModel::setShown(bool shown) {
    if (shown == m_shown) return;
    m_shown = shown;
    Q_EMIT shownChanged();
    // However many changes came while the screen was hidden, they end in one rowsChanged here.
    // m_shown must already be set, because rowsUpdated would otherwise only mark the rows stale
    // again.
    if (m_shown && m_rowsStale) rowsUpdated();
}

QString HomeModel::longDate() const {
    return home::formatLongDate(m_status.now, m_language.locale());
}

QString HomeModel::greeting() const {
    // The namespace is written out because the member of the same name hides the free function.
    return m_language.tr(qs(quendrix::greeting(m_status.now.toMSecsSinceEpoch())));
}

QString HomeModel::headline() const {
    const QString& business = m_status.businessName;
    const QString& device = m_status.deviceName;
    return device.isEmpty() ? business : business + QStringLiteral(" · ") + device;
}

QString HomeModel::syncText() const {
    if (m_status.pendingCount > 0) {
        return QString::number(m_status.pendingCount) + QLatin1Char(' ') +
               m_language.tr(QStringLiteral("بھیجنا باقی"));
    }
    const auto last = readStoredTime(m_status.lastSyncAt.toStdString());
    const QString locale = m_language.locale();
    return qs(
        syncAgeText(last, m_status.now.toMSecsSinceEpoch(), m_language.code().toStdString(),
                    [&locale](std::int64_t t) {
                        return home::formatDateTime(home::localDateTime(t), locale).toStdString();
                    }));
}

QString HomeModel::syncIcon() const {
    return m_status.pendingCount > 0 ? QStringLiteral("up") : QStringLiteral("ok");
}

QString HomeModel::todayTotal() const { return rupees(m_figures.summary.todayTotal); }

QString HomeModel::todayDue() const { return rupees(m_figures.summary.todayDue); }

// A bar's percent is the day's share of the best total: with a best of 2000, a day of 500 gives
// 25, while a day of 20 gives 1 and is raised to 4.
QVariantList HomeModel::week() const {
    const QString locale = m_language.locale();
    const auto& summary = m_figures.summary;
    QVariantList days;
    for (std::size_t i = 0; i < summary.week.size(); ++i) {
        const DayEntry& day = summary.week[i];
        QVariantMap entry;
        entry[QStringLiteral("key")] = qs(day.key);
        entry[QStringLiteral("total")] = day.total;
        entry[QStringLiteral("count")] = day.count;
        entry[QStringLiteral("amount")] = day.total == 0 ? QString() : qs(formatAmount(day.total));
        entry[QStringLiteral("tooltip")] = qs(formatAmount(day.total));
        entry[QStringLiteral("weekday")] =
            home::formatWeekday(home::localDateTime(day.date), locale);
        // Bars never shrink below 4 % so that empty and losing days still show.
        entry[QStringLiteral("percent")] = std::max(4.0, day.total / summary.best * 100);
        entry[QStringLiteral("today")] = i + 1 == summary.week.size();
        days.append(entry);
    }
    return days;
}

QVariantList HomeModel::recentBills() const {
    const QString locale = m_language.locale();
    QVariantList bills;
    // Each bill yields exactly one row, even when its time or amount cannot be read (an empty
    // text, or 0). Leaving one out would shift the indexes that printBill uses on the same list.
    for (const Json& bill : m_figures.recentBills) {
        QVariantMap row;
        row[QStringLiteral("id")] = qs(keyText(field(bill, "id")));
        row[QStringLiteral("number")] = qs(keyText(field(bill, "number")));
        const auto soldAt = readStoredTime(field(bill, "sold_at"));
        row[QStringLiteral("when")] =
            soldAt ? home::formatDateTime(home::localDateTime(*soldAt), locale) : QString();
        row[QStringLiteral("amount")] = qs(std::string(listedSign(bill))) +
                                        rupees(jsonNumber(field(bill, "grand_total")).value_or(0));
        row[QStringLiteral("isReturn")] = isReturnSale(bill);
        row[QStringLiteral("credit")] = jsonNumber(field(bill, "due_total")).value_or(0) != 0;
        bills.append(row);
    }
    return bills;
}

QVariantList HomeModel::modules() const {
    QVariantList list;
    int position = 0;
    for (const PanelModule& module : panelModules(m_figures.milk)) {
        QVariantMap entry;
        entry[QStringLiteral("key")] = qs(module.pageKey);
        entry[QStringLiteral("label")] = qs(module.label);
        entry[QStringLiteral("icon")] = qs(module.icon);
        entry[QStringLiteral("gradient")] = position++ % 6;
        list.append(entry);
    }
    return list;
}

void HomeModel::setOpening(std::optional<QString> key) {
    m_opening = std::move(key);
    Q_EMIT openingChanged();
}

// The start is signalled before the checks, so an old error line is cleared even when the call
// goes no further. While the mark is set, a second call sends no request.
void HomeModel::openPanelPage(const QString& key) {
    Q_EMIT openingStarted();
    if (!m_site.online()) {
        Q_EMIT refused(QString::fromUtf8(kNeedsInternet));
        return;
    }
    if (m_opening) return;
    setOpening(key);

    const std::string base = m_site.apiBase();
    const std::string path = m_site.storePath.toStdString();
    const std::string page = key.toStdString();
    const std::string origin = PanelModel::appOrigin().toStdString();
    m_jobs.run(
        this,
        [base, path, page, origin, transport = m_site.transport] {
            auto store = LocalStore::open(path);
            auto client = makeLinkedClientAt(base, *store, transport);
            return client->panelLink(page, origin);
        },
        [this](Json answer) {
            Q_EMIT requestEnded(nullptr);
            const Json& url = field(answer, "url");
            // An answer without a text url gives an empty address, which the panel turns down for
            // having no host, so it ends in openingFailed like an address on another site.
            const QUrl address(url.is_string() ? qs(url.get<std::string>()) : QString());
            // The mark stays set while the panel is shown.
            if (!m_panel.showPage(address)) {
                openingFailed(std::make_exception_ptr(
                    ApiError("The panel link answer holds no address on the website.", 200)));
            }
        },
        [this](std::exception_ptr error) { openingFailed(error); });
}

// Clears the mark first, so the user can try again, and then sorts the error. A 401 ends with the
// message to set the device up again and tries no other page. An offline error goes straight to
// failed, since a fallback page could not be fetched either. For other errors the fallback address
// is tried, and failed is sent only if there is none or the panel refuses it.
void HomeModel::openingFailed(std::exception_ptr error) {
    setOpening(std::nullopt);
    Q_EMIT requestEnded(error);
    bool offline = false;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ApiError& e) {
        if (e.status() == 401) {
            Q_EMIT refused(QString::fromUtf8(kDeviceRevoked));
            return;
        }
        offline = e.isOffline();
    } catch (...) {
        // Whatever failed, the till must not stop: the fallback page still serves.
    }
    if (!offline) {
        const auto fallback = panelFallbackAddress(m_site.server().toStdString(),
                                                   PanelModel::appOrigin().toStdString());
        if (fallback && m_panel.showPage(QUrl(qs(*fallback)))) return;
    }
    Q_EMIT failed(error);
}

void HomeModel::printBill(int index) {
    // The sign is tested before the cast, because -1 as an unsigned size would become a huge
    // number.
    if (index < 0 || static_cast<std::size_t>(index) >= m_figures.recentBills.size()) return;
    m_receipt.printBill(m_figures.recentBills[static_cast<std::size_t>(index)]);
}

void HomeModel::panelClosed() {
    // The mark is already clear when the panel was showing the fallback page, and then no signal
    // is needed.
    if (m_opening) setOpening(std::nullopt);
}

}  // namespace quendrix
