// The till screen: search, the bill being built, customers, payment and saving.
// Owned by the AppController, so the bill stays while other screens show; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <memory>

#include "core/sales/catalog.h"
#include "core/sales/till_bill.h"

namespace quendrix {

class AppController;
class TillLinesModel;
class TillResultsModel;

class TillModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("app/models/till_lines_model.h")
    Q_MOC_INCLUDE("app/models/till_results_model.h")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    // The same results as a list model for the screen, updated before resultsChanged.
    Q_PROPERTY(quendrix::TillResultsModel* resultRows READ resultRows CONSTANT)
    Q_PROPERTY(quendrix::TillLinesModel* lines READ lines CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY totalsChanged)
    Q_PROPERTY(QVariantList customers READ customers NOTIFY listsChanged)
    Q_PROPERTY(QVariantList paymentMethods READ paymentMethods NOTIFY listsChanged)
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY customerChanged)
    Q_PROPERTY(int customerIndex READ customerIndex NOTIFY customerChanged)
    Q_PROPERTY(QString paymentMethodId READ paymentMethodId WRITE setPaymentMethodId NOTIFY
                   paymentMethodChanged)
    Q_PROPERTY(int paymentMethodIndex READ paymentMethodIndex NOTIFY paymentMethodChanged)
    Q_PROPERTY(
        QString billDiscount READ billDiscount WRITE setBillDiscount NOTIFY billDiscountChanged)
    Q_PROPERTY(QString received READ received WRITE setReceived NOTIFY receivedChanged)
    Q_PROPERTY(QString total READ total NOTIFY totalsChanged)
    Q_PROPERTY(QString itemCount READ itemCount NOTIFY totalsChanged)
    Q_PROPERTY(bool showChange READ showChange NOTIFY totalsChanged)
    Q_PROPERTY(QString change READ change NOTIFY totalsChanged)
    Q_PROPERTY(bool showCredit READ showCredit NOTIFY totalsChanged)
    Q_PROPERTY(QString credit READ credit NOTIFY totalsChanged)
    // What may be saved, and why not: the bill's own rules (TillBill), bound by the page.
    Q_PROPERTY(bool canSave READ canSave NOTIFY totalsChanged)
    Q_PROPERTY(QString saveRefusal READ saveRefusal NOTIFY totalsChanged)
    Q_PROPERTY(bool billDiscountRefused READ billDiscountRefused NOTIFY totalsChanged)
    Q_PROPERTY(bool receivedRefused READ receivedRefused NOTIFY totalsChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool hasLastBill READ hasLastBill NOTIFY lastBillChanged)
    Q_PROPERTY(QString lastBillNumber READ lastBillNumber NOTIFY lastBillChanged)
    Q_PROPERTY(QString lastBillTotal READ lastBillTotal NOTIFY lastBillChanged)

  public:
    explicit TillModel(AppController& app, QObject* parent = nullptr);
    ~TillModel() override;

    // Reloads payment methods and customers from the store (start-up, after each sync)
    // and, when pulled changes have landed since, rebuilds the search catalogue off the
    // UI thread.
    void refreshTillLists();

    QString query() const;
    void setQuery(const QString& text);
    QVariantList results() const;
    TillResultsModel* resultRows() const { return m_resultRows; }
    TillLinesModel* lines() const { return m_lines; }
    int lineCount() const { return static_cast<int>(m_bill.lines().size()); }
    QVariantList customers() const;
    QVariantList paymentMethods() const;
    QString customerId() const;
    void setCustomerId(const QString& id);
    int customerIndex() const;  // 0: walk-in, else 1 + the position in `customers`
    QString paymentMethodId() const;
    void setPaymentMethodId(const QString& id);
    int paymentMethodIndex() const;  // -1: none
    QString billDiscount() const;
    void setBillDiscount(const QString& text);
    QString received() const;
    void setReceived(const QString& text);
    QString total() const;
    QString itemCount() const;
    bool showChange() const;
    QString change() const;
    bool showCredit() const;
    QString credit() const;
    bool canSave() const { return m_bill.canSave(); }
    // In the chosen language; empty when nothing stands in the way.
    QString saveRefusal() const;
    bool billDiscountRefused() const { return m_bill.billDiscountRefused(); }
    bool receivedRefused() const { return m_bill.receivedRefused(); }
    bool saving() const { return m_saving; }
    bool hasLastBill() const { return m_bill.lastBill().has_value(); }
    QString lastBillNumber() const;
    QString lastBillTotal() const;

    // The bill as it stands, for tests and the other screens.
    const TillBill& bill() const { return m_bill; }
    // The bill last saved or printed (printing from any screen sets it).
    void setLastBill(const Json& sale);
    // Whether the search catalogue is being rebuilt (tests wait for it).
    bool catalogueLoading() const { return m_catalogueLoading; }

    Q_INVOKABLE void addResult(int index);
    // The Enter key's release in the search box. Returns whether it added a line.
    Q_INVOKABLE bool enter();
    Q_INVOKABLE void removeLine(int row);
    Q_INVOKABLE void setLineQuantity(int row, const QString& text);
    Q_INVOKABLE void setLinePrice(int row, const QString& text);
    Q_INVOKABLE void setLineDiscount(int row, const QString& text);
    // Records the bill; false (with the error line set) when it was refused. A press while
    // a save runs does nothing. A bill with a line at quantity or price 0 is not saved
    // until the cashier confirms it: without `zeroLinesConfirmed` it asks
    // (zeroLinesConfirmationRequested) and returns false.
    Q_INVOKABLE bool save(bool zeroLinesConfirmed = false);
    // The new-customer dialog's result: stores the customer and chooses it.
    Q_INVOKABLE bool createCustomer(const QString& name, const QString& phone);
    Q_INVOKABLE void printLastBill();

  Q_SIGNALS:
    void queryChanged();
    void resultsChanged();
    void listsChanged();
    void customerChanged();
    void paymentMethodChanged();
    void billDiscountChanged();
    void receivedChanged();
    void totalsChanged();
    void savingChanged();
    void lastBillChanged();
    // Asks the page to put the focus back into the search box.
    void searchFocusRequested();
    void saved();
    // Asks the page to confirm saving a bill with a line at quantity or price 0.
    void zeroLinesConfirmationRequested();

  private:
    const Catalog* catalogue();
    void runSearch();
    // Brings the screen's result rows up to the bill's results, then tells the watchers.
    void resultsUpdated();
    void startCatalogueBuild();
    void showError(const std::exception& e);

    AppController& m_app;
    TillBill m_bill;
    // The box's text; it differs from the bill's search text only after a failed search,
    // which leaves the earlier results in place.
    QString m_query;
    TillLinesModel* m_lines = nullptr;
    TillResultsModel* m_resultRows = nullptr;
    std::shared_ptr<const Catalog> m_catalogue;
    Json m_catalogueMark;
    bool m_catalogueLoading = false;
    bool m_catalogueAgain = false;
    bool m_saveRefused = false;  // the error line shows why the last save was refused
    bool m_saving = false;
};

}  // namespace quendrix
