/*
 * Runs the milk round of one day: the state object holds the day, filters, rows and typed
 * quantities, and this model turns its rows into views for the list. A change of day, route or
 * shift goes into the state first, is signalled, and reloads the round only if the screen is on
 * view. Saving a row or delivering all writes to the store, reloads and then announces what was
 * recorded. Errors from loading, saving and printing are caught and sent out through failed.
 */
#include "app/screens/milk/milk_model.h"

#include "app/controller/language.h"
#include "app/models/milk_slip_text.h"
#include "app/models/receipt_printer.h"
#include "app/screens/milk/milk_rows.h"
#include "core/milk/milk_days.h"
#include "core/milk/milk_slips.h"
#include "core/platform/clock.h"
#include "core/platform/local_time.h"

namespace quendrix {
namespace {

constexpr const char* kSaved = "محفوظ ہو گیا";

QString qs(const std::string& s) { return QString::fromStdString(s); }

MilkRowView viewOf(const RoundRow& row, const MilkScreenState& state) {
    MilkRowView v;
    v.id = qs(row.id);
    v.customer = qs(row.customer);
    v.phone = row.phone ? qs(*row.phone) : QString();
    v.tel = row.phone ? qs(telLink(*row.phone)) : QString();
    v.address = row.address ? qs(*row.address) : QString();
    v.shift = qs(row.shift);
    v.product = qs(row.product);
    // The route name is filled in only while no route is chosen as filter. A row whose
    // subscription has no text route_id, or one that matches no known route, keeps it empty.
    if (state.routeFilter().empty()) {
        const Json& routeId =
            row.sub.is_object() && row.sub.contains("route_id") ? row.sub["route_id"] : Json();
        for (const MilkRoute& route : state.routes())
            if (routeId.is_string() && routeId.get<std::string>() == route.id)
                v.route = qs(route.name);
    }
    v.status = qs(row.status);
    v.quantity = row.quantity;
    v.usual = row.usual;
    v.usualText = qs(formatQuantity(row.usual));
    v.quantityText = qs(state.quantityText(row.id));
    v.quantityRefused = state.quantityRefused(row.id);
    v.quantityChanged = state.quantityChanged(row.id);
    return v;
}

}  // namespace

// The state starts on the current local day, but nothing is read here; the list stays empty until
// loadRound runs.
MilkModel::MilkModel(LocalStore& store, Language& language, ReceiptPrinter* printer,
                     std::function<bool()> shown, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_language(language),
      m_printer(printer),
      m_shown(std::move(shown)),
      m_state(localDay(nowMillis())),
      m_rows(new MilkRows(this)) {
    // Names sort by the language's collation, so a change of language reorders.
    connect(&m_language, &Language::changed, this, &MilkModel::reloadIfShown);
}

// Moves along only if the screen still stands on the day that has ended; a round opened for
// another day stays where it is.
void MilkModel::followDay(const QString& previous, const QString& today) {
    if (day() == previous) setDay(today);
}

MilkModel::~MilkModel() = default;

// Without a function to ask, the screen counts as hidden, and changes of day or filter then do not
// reload.
bool MilkModel::shown() const { return m_shown && m_shown(); }

void MilkModel::reloadIfShown() {
    if (shown()) loadRound();
}

std::string MilkModel::locale() const { return m_language.locale().toStdString(); }

void MilkModel::loadRound() {
    // Reached from QML (navigate, the day bar) and from timers and signals, where an
    // exception must not escape into Qt: a store that cannot be read keeps the round
    // shown as it was and says why in the error line.
    try {
        m_state.loadRound(m_store, locale());
    } catch (...) {
        Q_EMIT failed(std::current_exception());
        return;
    }

    QVariantList routes;
    for (const MilkRoute& r : m_state.routes()) {
        routes.append(
            QVariantMap{{QStringLiteral("id"), qs(r.id)}, {QStringLiteral("name"), qs(r.name)}});
    }
    // Compared first, so that a reload with the same routes does not make the screen rebuild its
    // route choice.
    if (routes != m_routes) {
        m_routes = routes;
        Q_EMIT routesChanged();
    }

    std::vector<MilkRowView> views;
    views.reserve(m_state.rows().size());
    // The views are built in the order of the state's rows, because the methods that take an index
    // use it for both lists.
    for (const RoundRow& row : m_state.rows()) views.push_back(viewOf(row, m_state));
    m_rows->setRows(std::move(views));
    m_progress = roundProgress(m_state.rows());
    Q_EMIT roundChanged();
}

QString MilkModel::day() const { return qs(m_state.day()); }

void MilkModel::setDay(const QString& day) {
    std::string text = day.toStdString();
    // A text that is no valid day becomes the empty day, for which deliverAll, printing and saving
    // the route sheet return at once.
    if (!dayNumber(text)) text.clear();
    if (!m_state.setDay(std::move(text))) return;
    Q_EMIT dayChanged();
    reloadIfShown();
}

QString MilkModel::routeFilter() const { return qs(m_state.routeFilter()); }

void MilkModel::setRouteFilter(const QString& routeId) {
    if (!m_state.setRouteFilter(routeId.toStdString())) return;
    Q_EMIT filtersChanged();
    reloadIfShown();
}

QString MilkModel::shiftFilter() const { return qs(m_state.shiftFilter()); }

void MilkModel::setShiftFilter(const QString& shift) {
    if (!m_state.setShiftFilter(shift.toStdString())) return;
    Q_EMIT filtersChanged();
    reloadIfShown();
}

int MilkModel::houses() const { return m_state.summary().houses; }

QString MilkModel::totalText() const { return qs(formatQuantity(m_state.summary().total)); }

void MilkModel::shiftDay(int step) {
    if (!m_state.shiftDay(step, localDay(nowMillis()))) return;
    Q_EMIT dayChanged();
    reloadIfShown();
}

void MilkModel::setOnlyLeft(bool only) {
    if (only == m_onlyLeft) return;
    // No reload is needed, as the flag changes neither the state's filters nor the rows read from
    // the store.
    m_onlyLeft = only;
    Q_EMIT filtersChanged();
}

void MilkModel::showTomorrow() {
    const std::string today = localDay(nowMillis());
    // The namespace is needed because the member shiftDay hides the free function; if the next day
    // cannot be worked out, today is used.
    if (!m_state.setDay(quendrix::shiftDay(today, 1).value_or(today))) return;
    Q_EMIT dayChanged();
    reloadIfShown();
}

void MilkModel::deliverAll() {
    if (m_state.day().empty()) return;
    int saved = 0;
    try {
        // The round as stored now, so a row saved elsewhere since the last reload is kept.
        m_state.loadRound(m_store, locale());
        saved = deliverAllDue(m_store, m_state.rows(), m_state.day());
    } catch (...) {
        Q_EMIT failed(std::current_exception());
        // The state may already hold the newly read round while the list still shows the old one.
        // Loading again brings the two in line and picks up rows that were stored before the
        // error.
        loadRound();
        return;
    }
    Q_EMIT housesDelivered(saved);
    loadRound();
    // Sent after the reload, so a listener finds the round up to date; it is sent with 0 too.
    Q_EMIT recorded(saved);
}

QString MilkModel::deliveredText(int count) const {
    // The count is put in after the translation, so each language can place %1 where its grammar
    // wants it.
    return count > 0 ? m_language.tr(QStringLiteral("%1 گھر محفوظ ہو گئے")).arg(count)
                     : m_language.tr(QStringLiteral("کوئی گھر باقی نہیں"));
}

// Reads the sheet from the store for the current day, not from the rows on view. An empty shift
// filter is passed as no shift at all, and the route filter is not passed on. Errors go to the
// caller: printing and saving catch them, writeRouteSheetPdf does not.
ReceiptText MilkModel::routeSheetText() {
    const std::string& shift = m_state.shiftFilter();
    const auto groups =
        routeSheet(m_store, m_state.day(),
                   shift.empty() ? std::nullopt : std::optional<std::string_view>(shift), locale());
    const MilkSlip slip = routeSheetSlip(groups, m_state.day(), m_language.code().toStdString());
    return milkSlipText(slip, m_language.rtl());
}

bool MilkModel::writeRouteSheetPdf(const QString& path) {
    return writeReceiptPdf(routeSheetText(), path);
}

void MilkModel::printRouteSheet() {
    if (m_state.day().empty()) return;
    try {
        if (m_printer) m_printer->printSlip(routeSheetText(), qs("route-sheet-" + m_state.day()));
    } catch (...) {
        Q_EMIT failed(std::current_exception());
    }
}

void MilkModel::saveRouteSheetPdf() {
    if (m_state.day().empty()) return;
    try {
        // An error thrown here, for example while the text is read from the store, goes to failed;
        // the outcome of the saving itself arrives in the callback with its own flag.
        saveSlipPdf(routeSheetText(), qs("route-sheet-" + m_state.day()),
                    [this](const QString& urdu, const QString& path, bool failed) {
                        Q_EMIT slipSaved(urdu, path, failed);
                    });
    } catch (...) {
        Q_EMIT failed(std::current_exception());
    }
}

void MilkModel::setQuantityText(int index, const QString& text) {
    if (index < 0 || index >= m_rows->count()) return;
    const auto& row = m_state.rows()[static_cast<std::size_t>(index)];
    // Kept under the row's id, since an index may mean another house after a reload. The state
    // judges the text first, and then only this one row of the list is updated with the result,
    // without reading the store again.
    m_state.setQuantityText(row.id, text.toStdString());
    m_rows->setQuantityText(index, text, m_state.quantityRefused(row.id),
                            m_state.quantityChanged(row.id));
}

void MilkModel::stepQuantity(int index, int direction) {
    if (index < 0 || index >= m_rows->count()) return;
    const auto& row = m_state.rows()[static_cast<std::size_t>(index)];
    // Steps from the text as typed, not from the stored quantity, and goes through setQuantityText
    // so that the refused and changed marks are worked out anew.
    setQuantityText(index, qs(stepQuantityText(m_state.quantityText(row.id), direction)));
}

void MilkModel::saveRow(int index) { save(index, std::nullopt); }

void MilkModel::saveRowWith(int index, double quantity) { save(index, quantity); }

// Shared by saveRow, which gives no quantity and leaves it to the state, and saveRowWith, which
// hands one over.
void MilkModel::save(int index, std::optional<double> given) {
    if (index < 0 || index >= static_cast<int>(m_state.rows().size())) return;
    try {
        m_state.saveRow(m_store, static_cast<std::size_t>(index), given);
    } catch (...) {
        // A refused quantity, or the store's message (ours for a store held elsewhere); the
        // typed text stays for another try.
        Q_EMIT failed(std::current_exception());
        return;
    }
    Q_EMIT notedText(QString::fromUtf8(kSaved));
    // From here on the index may point at a different row, so nothing after the reload uses it.
    loadRound();
    Q_EMIT recorded(1);
}

}  // namespace quendrix
