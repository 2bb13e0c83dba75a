// The home screen: greeting and sync state, today's figures, the week chart, the panel
// modules and the latest bills, and the opening of panel pages.
// Given the store's path and the jobs, the text lookup, the receipt printer, the panel and
// the website; the controller's status comes in through setStatus. UI thread only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <cstdint>
#include <optional>

#include "app/controller/screen_services.h"
#include "core/dashboard/home_figures.h"

namespace quendrix {

class PanelModel;

// What the hero shows of the controller's state.
struct HomeStatus {
    QDateTime now;
    int pendingCount = 0;
    QString lastSyncAt;
    QString businessName;
    QString deviceName;
};

class HomeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool milk READ milk NOTIFY milkChanged)
    Q_PROPERTY(QString longDate READ longDate NOTIFY textsChanged)
    Q_PROPERTY(QString greeting READ greeting NOTIFY textsChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY textsChanged)
    Q_PROPERTY(QString syncText READ syncText NOTIFY textsChanged)
    Q_PROPERTY(QString syncIcon READ syncIcon NOTIFY textsChanged)
    Q_PROPERTY(QString todayTotal READ todayTotal NOTIFY figuresChanged)
    Q_PROPERTY(int todayCount READ todayCount NOTIFY figuresChanged)
    Q_PROPERTY(QString todayDue READ todayDue NOTIFY figuresChanged)
    // Today's milk round: the usual quantities due and what is recorded as delivered.
    Q_PROPERTY(QString milkDueText READ milkDueText NOTIFY figuresChanged)
    Q_PROPERTY(QString milkDeliveredText READ milkDeliveredText NOTIFY figuresChanged)
    // The week's bars and the recent bills are rebuilt rows; while the screen is hidden
    // their change waits until it is shown, so a save on the till does not pay for them.
    Q_PROPERTY(QVariantList week READ week NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList recentBills READ recentBills NOTIFY rowsChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QVariantList modules READ modules NOTIFY milkChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(QString openingKey READ openingKey NOTIFY openingChanged)
    Q_PROPERTY(int refreshCount READ refreshCount NOTIFY figuresChanged)

  public:
    HomeModel(Jobs& jobs, Language& language, ReceiptPrinter& receipt, PanelModel& panel,
              SiteAccess site, QObject* parent = nullptr);

    // The controller's clock, sync status and link, as the hero shows them.
    void setStatus(HomeStatus status);

    // Rereads the figures from the store (start-up, navigate "home", after save and sync).
    // The read runs off the UI thread; a read that ends after a later one started is
    // dropped, and one that fails leaves the figures as they were.
    void refreshHome();
    // Opens a page of the website panel; the empty key opens the panel's start page.
    Q_INVOKABLE void openPanelPage(const QString& key);
    // Prints the recent bill at `index` (0 is the newest).
    Q_INVOKABLE void printBill(int index);
    // The panel was left (its link back into the app, or our back control).
    void panelClosed();

    // The business has the dairy modules: the dock shows the milk button.
    bool milk() const { return m_figures.milk; }
    QString longDate() const;
    QString greeting() const;
    // The business name, and " · " and the device name when the device has one.
    QString headline() const;
    // The hero pill: the count waiting to be sent, else the time since the last sync.
    QString syncText() const;
    QString syncIcon() const;
    QString todayTotal() const;
    int todayCount() const { return m_figures.summary.todayCount; }
    QString todayDue() const;
    QString milkDueText() const;
    QString milkDeliveredText() const;
    // Per day, oldest first: key, total, amount (empty when 0), weekday, percent, today.
    QVariantList week() const;
    // Per bill, newest first: id, number, when, amount, credit (due not zero).
    QVariantList recentBills() const;
    // Per module: key, label (Urdu), icon, gradient (position modulo 6).
    QVariantList modules() const;
    bool opening() const { return m_opening.has_value(); }
    QString openingKey() const { return m_opening.value_or(QString()); }
    // How many refreshes have been applied (tests wait on it).
    int refreshCount() const { return m_applied; }
    // Whether the home screen is on view (set by the screen itself).
    bool shown() const { return m_shown; }
    void setShown(bool shown);

  Q_SIGNALS:
    void milkChanged();
    void textsChanged();
    void figuresChanged();
    void rowsChanged();
    void shownChanged();
    void openingChanged();
    // The clock was read for a refresh (the controller's `now` follows it).
    void clockRead(const QDateTime& now);
    // Opening a panel page: the error line is cleared, then perhaps one of these.
    void openingStarted();
    void refused(const QString& urduMessage);
    void failed(const std::exception_ptr& error);
    // A request to the website has ended (nullptr: it answered).
    void requestEnded(const std::exception_ptr& error);

  private:
    void applyFigures(HomeFigures figures);
    void openingFailed(std::exception_ptr error);
    void setOpening(std::optional<QString> key);
    // The rows changed: tells the screen now if it is shown, else once it is.
    void rowsUpdated();

    Jobs& m_jobs;
    Language& m_language;
    ReceiptPrinter& m_receipt;
    PanelModel& m_panel;
    SiteAccess m_site;
    HomeStatus m_status;
    HomeFigures m_figures;
    int m_started = 0;  // refreshes started
    int m_applied = 0;  // the latest refresh whose figures are shown
    std::optional<QString> m_opening;
    bool m_shown = false;
    bool m_rowsStale = false;
};

}  // namespace quendrix
