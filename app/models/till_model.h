// The till screen: search, the bill being built, customers, payment and saving. What the
// bill allows and shows is the bill's own (TillBill); this model forwards and binds. Given
// only the services it uses (TillServices), it tells the controller by signals. Made once
// by the AppController, so the bill stays while other screens show; UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "core/cashier/bill_cashier.h"
#include "core/sales/catalog.h"
#include "core/sales/held_bills.h"
#include "core/sales/till_bill.h"

namespace quendrix {

class Jobs;
class Language;
class Preferences;
class ReceiptPrinter;
class TillLinesModel;
class TillResultsModel;

// What the till uses: the UI thread's store and the path where jobs open their own, the
// jobs (a bill is saved on the store lane), the language, the device's preferences (the
// scanner's gap), the receipt printer (the last bill, the receipt after a save, the Urdu
// item names) and who is at the till (the cashier lock's mark, read at each save).
struct TillServices {
    LocalStore& store;
    QString storePath;
    Jobs& jobs;
    Language& language;
    Preferences& preferences;
    ReceiptPrinter& receipt;
    std::function<std::optional<CashierMark>()> cashier;
};

class TillModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("app/models/till_lines_model.h")
    Q_MOC_INCLUDE("app/models/till_results_model.h")
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    // The same results as the rows the screen shows, updated before resultsChanged.
    Q_PROPERTY(quendrix::TillResultsModel* resultRows READ resultRows CONSTANT)
    Q_PROPERTY(quendrix::TillLinesModel* lines READ lines CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY totalsChanged)
    // Per customer: id, label, credit (their credit on bills as text, "" at 0).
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
    // What a scan or an Enter found nothing for; empty hides "not found".
    Q_PROPERTY(QString notFound READ notFound NOTIFY notFoundChanged)
    // The result that Up and Down have moved to, -1 for none.
    Q_PROPERTY(int highlighted READ highlighted NOTIFY highlightedChanged)
    // The line that + and −, Delete and F3 act on: the one last added or edited; -1 for none.
    Q_PROPERTY(int selectedLine READ selectedLine NOTIFY selectedLineChanged)
    // The longest gap between two keys of a barcode scan (a preference of this device).
    Q_PROPERTY(int scanGapMs READ scanGapMs WRITE setScanGapMs NOTIFY scanGapMsChanged)
    // The bills put aside, oldest first: time, lines, total.
    Q_PROPERTY(QVariantList heldBills READ heldBills NOTIFY heldChanged)
    Q_PROPERTY(int heldCount READ heldCount NOTIFY heldChanged)
    // The other methods' parts of a split payment: methodId, name, amount. Changed only when
    // a part comes or goes, so a field being typed in is never rebuilt under the cashier.
    Q_PROPERTY(QVariantList otherPayments READ otherPayments NOTIFY otherPaymentsChanged)
    // Per part, whether its amount is refused.
    Q_PROPERTY(QVariantList otherPaymentsRefused READ otherPaymentsRefused NOTIFY totalsChanged)

  public:
    explicit TillModel(TillServices services, QObject* parent = nullptr);
    ~TillModel() override;

    // Reloads payment methods and customers from the store (start-up, after each sync)
    // and, when pulled changes have landed since, rebuilds the search catalogue off the
    // UI thread.
    void refreshTillLists();
    // The store was linked to another business: the bill in progress and the held bills were
    // the previous business's goods and customers, and go.
    void forgetBills();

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
    bool showChange() const { return m_bill.changeDue().has_value(); }
    QString change() const;
    bool showCredit() const { return m_bill.creditLeft().has_value(); }
    QString credit() const;
    bool canSave() const { return m_bill.canSave(); }
    // In the chosen language; empty when nothing stands in the way.
    QString saveRefusal() const;
    bool billDiscountRefused() const { return m_bill.billDiscountRefused(); }
    bool receivedRefused() const { return m_bill.receivedRefused(); }
    bool saving() const { return m_bill.saving(); }
    bool hasLastBill() const { return m_bill.lastBill().has_value(); }
    QString lastBillNumber() const;
    QString lastBillTotal() const;
    QString notFound() const { return m_notFound; }
    int highlighted() const { return m_highlighted; }
    int selectedLine() const { return m_selectedLine; }
    int scanGapMs() const { return m_scanGapMs; }
    // Kept in the preferences; clamped to what a scanner can mean.
    void setScanGapMs(int ms);
    QVariantList heldBills() const;
    int heldCount() const { return static_cast<int>(m_kept.held.size()); }
    QVariantList otherPayments() const;
    QVariantList otherPaymentsRefused() const;

    // The bill as it stands, for tests and the other screens.
    const TillBill& bill() const { return m_bill; }
    // The bill last saved or printed (printing from any screen sets it).
    void setLastBill(const Json& sale);
    // Whether the search catalogue is being rebuilt (tests wait for it).
    bool catalogueLoading() const { return m_catalogueLoading; }

    Q_INVOKABLE void addResult(int index);
    // The Enter key's release in the search box: the highlighted result, else the first
    // one when it is the only one or its barcode is the text. Returns whether it added a
    // line; an Enter that finds nothing for the text says "not found".
    Q_INVOKABLE bool enter();
    // A code the scanner typed, wherever the focus was: found as if typed into the empty
    // search box and Enter pressed, and added without touching the search box; else
    // "not found". Returns whether it added a line.
    Q_INVOKABLE bool scan(const QString& code);
    // Up (-1) and Down (+1) in the search box.
    Q_INVOKABLE void moveHighlight(int step);
    // Ctrl+Up (-1) and Ctrl+Down (+1): another line; from none, the last or the first.
    Q_INVOKABLE void selectLine(int step);
    // + (+1) and − (-1) on the selected line's quantity. − stops above 0 (Delete removes
    // the line), and a quantity that is not a number is left for the cashier to mend.
    Q_INVOKABLE void stepSelectedQuantity(int step);
    Q_INVOKABLE void removeSelectedLine();
    // Escape on the till (no prompt open): empties the search box ("search"), else asks to
    // clear a bill that has anything on it ("clear"), else nothing ("").
    Q_INVOKABLE QString escape();
    // Empties the bill: lines, bill discount, received and customer; the method stays.
    Q_INVOKABLE void clearBill();
    // Save (F9, Ctrl+Enter), or save and print the saved bill (F10).
    Q_INVOKABLE void saveByKey(bool print);
    // The customer picker's entries for typed text: {index, label, credit} with index as in
    // customerIndex (0 is the walk-in customer, listed only while nothing is typed).
    Q_INVOKABLE QVariantList customerMatches(const QString& typed) const;
    Q_INVOKABLE void removeLine(int row);
    Q_INVOKABLE void setLineQuantity(int row, const QString& text);
    Q_INVOKABLE void setLinePrice(int row, const QString& text);
    Q_INVOKABLE void setLineDiscount(int row, const QString& text);
    // Starts recording the bill off the UI thread; false when it was refused at once (the
    // error line says why) or a save is already running (a second press does nothing).
    // While it runs `saving` is true and the bill stays as shown; then saved() (the bill
    // cleared) or the error line with the reason (the bill kept). A bill with a line at
    // quantity or price 0 is not saved until the cashier confirms it: without
    // `zeroLinesConfirmed` it asks (zeroLinesConfirmationRequested) and returns false; the
    // confirmed save prints when the one that asked was saveAndPrint.
    Q_INVOKABLE bool save(bool zeroLinesConfirmed = false);
    // The same, then prints the receipt whatever the auto-print setting says.
    Q_INVOKABLE bool saveAndPrint(bool zeroLinesConfirmed = false);
    // The new-customer dialog's result: stores the customer and chooses it.
    Q_INVOKABLE bool createCustomer(const QString& name, const QString& phone);
    Q_INVOKABLE void printLastBill();
    // Puts the bill aside and starts an empty one; false for an empty bill.
    Q_INVOKABLE bool holdBill();
    // Brings back the held bill at `row`; the bill in progress, if any, is held in its place.
    Q_INVOKABLE bool recallBill(int row);
    // Split payment: another method's part, its amount as typed, and taking it off.
    Q_INVOKABLE void addOtherPayment(const QString& methodId);
    Q_INVOKABLE void setOtherPaymentAmount(int row, const QString& text);
    Q_INVOKABLE void removeOtherPayment(int row);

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
    void notFoundChanged();
    void highlightedChanged();
    void selectedLineChanged();
    void scanGapMsChanged();
    void heldChanged();
    void otherPaymentsChanged();
    // Asks the page to put the focus back into the search box.
    void searchFocusRequested();
    // A bill was stored (the controller's after-save follows; then the drawer and receipt).
    void saved();
    // A customer was stored from the till (the pending count changed).
    void customerCreated();
    // Something failed; the controller shows why (AppController::showFailure).
    void failed(std::exception_ptr error);
    // What failed before has been put right (a new save, a customer chosen for a refused
    // credit): the error line goes.
    void failureCleared();
    // Asks the page to confirm saving a bill with a line at quantity or price 0.
    void zeroLinesConfirmationRequested();

  private:
    const Catalog* catalogue();
    void runSearch();
    // Brings the screen's result rows up to the bill's results, then tells the watchers.
    void resultsUpdated();
    void startCatalogueBuild();
    void actOnWaiting();
    // Reports the failure being handled (inside a catch) and puts the focus back.
    void showFailure(std::exception_ptr error);
    bool saveBill(bool print, bool zeroLinesConfirmed);
    // Adds a result and selects its line; the search box is emptied unless `keepQuery`.
    void addSearchResult(const SearchResult& result, bool keepQuery);
    void setNotFound(const QString& text);
    void setHighlighted(int index);
    void setSelectedLine(int row);
    // Writes the bill in progress and the held bills to the device's file.
    void keepBills();
    // Tells the screen the whole bill changed (hold, recall).
    void billReplaced();

    TillServices m_services;
    TillBill m_bill;
    // The box's text; it differs from the bill's search text only after a failed search,
    // which leaves the earlier results in place.
    QString m_query;
    TillLinesModel* m_lines = nullptr;
    TillResultsModel* m_resultRows = nullptr;
    // Changed in place, on this thread, by the records changed since its mark.
    CatalogSnapshot m_catalogue;
    // Each customer's credit on bills, shown beside the name in the picker.
    std::unordered_map<std::string, double> m_customerCredit;
    void readCustomerCredit();
    bool m_catalogueLoading = false;
    bool m_catalogueAgain = false;
    // An Enter or a scan that found nothing while the catalogue was taking in pulled goods:
    // acted on once it has them (actOnWaiting), or told "not found" then.
    bool m_enterWaiting = false;
    QString m_scanWaiting;
    bool m_printAsked = false;  // the save waiting for the zero-line answer prints
    QString m_notFound;
    int m_highlighted = -1;
    int m_selectedLine = -1;
    int m_scanGapMs = 0;
    KeptBills m_kept;
    bool m_saveRefused = false;  // the error line shows why the last save was refused
};

}  // namespace quendrix
