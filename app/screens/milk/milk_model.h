// The milk round screen: the day, route and shift filters, the routes, the due rows
// with their typed quantities, and saving a row. Given the store, the language and the
// receipt printer; it tells the controller by signals. UI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <exception>
#include <functional>
#include <optional>

#include "app/models/receipt_layout.h"
#include "core/milk/milk_screen_state.h"
#include "core/milk/route_sheet.h"

namespace quendrix {

class Language;
class LocalStore;
class MilkRows;
class ReceiptPrinter;

class MilkModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("app/screens/milk/milk_rows.h")
    Q_PROPERTY(QString day READ day WRITE setDay NOTIFY dayChanged)
    Q_PROPERTY(QString routeFilter READ routeFilter WRITE setRouteFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString shiftFilter READ shiftFilter WRITE setShiftFilter NOTIFY filtersChanged)
    Q_PROPERTY(QVariantList routes READ routes NOTIFY routesChanged)
    Q_PROPERTY(quendrix::MilkRows* rows READ rows CONSTANT)
    Q_PROPERTY(int houses READ houses NOTIFY roundChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY roundChanged)
    // "n of m left": rows of the round, and those with nothing recorded yet.
    Q_PROPERTY(int roundCount READ roundCount NOTIFY roundChanged)
    Q_PROPERTY(int leftCount READ leftCount NOTIFY roundChanged)
    // Only the rows with nothing recorded yet are shown.
    Q_PROPERTY(bool onlyLeft READ onlyLeft WRITE setOnlyLeft NOTIFY filtersChanged)

  public:
    // `shown` says whether the milk screen shows now.
    MilkModel(LocalStore& store, Language& language, ReceiptPrinter* printer,
              std::function<bool()> shown, QObject* parent = nullptr);
    ~MilkModel() override;

    // Reloads routes, rows and quantity texts for the day and filters (navigate "milk",
    // after each sync while the milk screen shows, after a change while it shows). A store
    // that cannot be read leaves the round as it was and puts its message in the error line.
    void loadRound();

    QString day() const;
    // A day YYYY-MM-DD; anything that is not a whole date (an emptied or half-typed
    // field) makes the day empty, so nothing can be recorded for a day that is not one.
    void setDay(const QString& day);
    QString routeFilter() const;
    void setRouteFilter(const QString& routeId);
    QString shiftFilter() const;
    void setShiftFilter(const QString& shift);
    QVariantList routes() const { return m_routes; }
    MilkRows* rows() const { return m_rows; }
    int houses() const;
    QString totalText() const;
    int roundCount() const { return m_progress.rows; }
    int leftCount() const { return m_progress.left; }
    bool onlyLeft() const { return m_onlyLeft; }
    void setOnlyLeft(bool only);

    // The previous (-1) or next (+1) day; from an empty day field, from today.
    Q_INVOKABLE void shiftDay(int step);
    // The day after today, in one press.
    Q_INVOKABLE void showTomorrow();
    // "سب معمول کے مطابق", once confirmed: every row not yet saved at its usual quantity,
    // in one transaction; then the round is reloaded.
    Q_INVOKABLE void deliverAll();
    // The route sheet of the day (and shift filter) through the print dialog, or as a PDF
    // in the documents folder.
    Q_INVOKABLE void printRouteSheet();
    Q_INVOKABLE void saveRouteSheetPdf();
    // Writes the route sheet PDF at `path`; the store's failure throws.
    bool writeRouteSheetPdf(const QString& path);
    // The text typed into row `index`'s quantity field.
    Q_INVOKABLE void setQuantityText(int index, const QString& text);
    // The field's up (+1) or down (-1) arrow: a quarter step, never below 0.
    Q_INVOKABLE void stepQuantity(int index, int direction);
    // "محفوظ" and Enter: records the typed quantity.
    Q_INVOKABLE void saveRow(int index);
    // "آج نہیں" (0) and "معمول" (the usual quantity).
    Q_INVOKABLE void saveRowWith(int index, double quantity);

    const MilkScreenState& state() const { return m_state; }

    // The local day moved on: a screen left on `previous` (today) moves on to `today`; a day
    // chosen by hand stays.
    void followDay(const QString& previous, const QString& today);

    // The note after "deliver all", in the language shown now.
    QString deliveredText(int count) const;

  Q_SIGNALS:
    void dayChanged();
    void filtersChanged();
    void routesChanged();
    void roundChanged();
    // For the note and error lines: a text of the table by its Urdu source, a failure, and
    // the route sheet's PDF (a text of the table and the file's path; `failed` when it could
    // not be written). Each is made again after a language switch.
    void notedText(const QString& urdu);
    void failed(std::exception_ptr error);
    void slipSaved(const QString& urdu, const QString& path, bool failed);
    // Deliveries were stored (`count` of them): the pending count changes, a sync may follow.
    void recorded(int count);
    // "Deliver all" stored `count` houses (0: none was left); its note is deliveredText.
    void housesDelivered(int count);

  private:
    bool shown() const;
    void reloadIfShown();
    void save(int index, std::optional<double> given);
    std::string locale() const;
    ReceiptText routeSheetText();

    LocalStore& m_store;
    Language& m_language;
    ReceiptPrinter* m_printer;
    std::function<bool()> m_shown;
    MilkScreenState m_state;
    MilkRows* m_rows = nullptr;
    QVariantList m_routes;
    RoundProgress m_progress;
    bool m_onlyLeft = false;
};

}  // namespace quendrix
