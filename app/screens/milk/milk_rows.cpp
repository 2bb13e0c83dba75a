/*
 * Keeps the round's rows in one vector and serves them to QML as a flat list. The view asks for
 * names through roleNames and for values through data, while two setters change the vector and
 * announce what changed. setRows picks between a full reset and an update in place by comparing
 * ids, and setQuantityText touches just one row's typed text and its two flags. Row numbers are
 * range-checked before use, so a stale one gives an empty value or changes nothing.
 */
#include "app/screens/milk/milk_rows.h"

namespace quendrix {

// A valid parent means a view is asking for the children of a row, and rows of a flat list have
// none.
int MilkRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant MilkRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
    const MilkRowView& r = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case RowIdRole:
            return r.id;
        case PositionRole:
            // Counted from 1 for people: row 0 gives 1.
            return index.row() + 1;
        case CustomerRole:
            return r.customer;
        case PhoneRole:
            return r.phone;
        case TelRole:
            return r.tel;
        case AddressRole:
            return r.address;
        case ShiftRole:
            return r.shift;
        case ProductRole:
            return r.product;
        case RouteRole:
            return r.route;
        case StatusRole:
            return r.status;
        case QuantityRole:
            return r.quantity;
        case UsualRole:
            return r.usual;
        case UsualTextRole:
            return r.usualText;
        case QuantityTextRole:
            return r.quantityText;
        case QuantityRefusedRole:
            return r.quantityRefused;
        case QuantityChangedRole:
            return r.quantityChanged;
        default:
            return {};
    }
}

QHash<int, QByteArray> MilkRows::roleNames() const {
    return {{RowIdRole, "rowId"},
            {PositionRole, "position"},
            {CustomerRole, "customer"},
            {PhoneRole, "phone"},
            {TelRole, "tel"},
            {AddressRole, "address"},
            {ShiftRole, "shift"},
            {ProductRole, "product"},
            {RouteRole, "route"},
            {StatusRole, "status"},
            {QuantityRole, "quantity"},
            {UsualRole, "usual"},
            {UsualTextRole, "usualText"},
            {QuantityTextRole, "quantityText"},
            {QuantityRefusedRole, "quantityRefused"},
            {QuantityChangedRole, "quantityChanged"}};
}

void MilkRows::setRows(std::vector<MilkRowView> rows) {
    // Sizes are compared first, which keeps m_rows[i] in range below. Order counts too: ids a, b
    // against b, a differ at i = 0 and lead to the reset.
    bool sameIds = rows.size() == m_rows.size();
    for (std::size_t i = 0; sameIds && i < rows.size(); ++i) sameIds = rows[i].id == m_rows[i].id;
    if (!sameIds) {
        // The swap has to happen between begin and end, because views drop their old indexes
        // there.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        Q_EMIT countChanged();
        return;
    }
    m_rows = std::move(rows);
    // Every row, since a typed text may have been replaced by the same stored value.
    if (!m_rows.empty()) Q_EMIT dataChanged(index(0), index(count() - 1));
}

void MilkRows::setQuantityText(int row, const QString& text, bool refused, bool changed) {
    if (row < 0 || row >= count()) return;
    auto& r = m_rows[static_cast<std::size_t>(row)];
    // Equal values end here, so repeating a call sends no signal.
    if (r.quantityText == text && r.quantityRefused == refused && r.quantityChanged == changed)
        return;
    r.quantityText = text;
    r.quantityRefused = refused;
    r.quantityChanged = changed;
    Q_EMIT dataChanged(index(row), index(row),
                       {QuantityTextRole, QuantityRefusedRole, QuantityChangedRole});
}

QVariantMap MilkRows::get(int row) const {
    QVariantMap map;
    if (row < 0 || row >= count()) return map;
    const auto names = roleNames();
    for (auto it = names.begin(); it != names.end(); ++it) {
        // Read through data, so the map holds the same values a delegate sees.
        map.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    }
    return map;
}

}  // namespace quendrix
