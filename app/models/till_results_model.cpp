#include "app/models/till_results_model.h"

#include <algorithm>

namespace quendrix {

int TillResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant TillResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const TillResultRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case VariantId:
            return row.variantId;
        case Initial:
            return row.initial;
        case Title:
            return row.title;
        case VariantName:
            return row.variantName;
        case Price:
            return row.price;
        default:
            return {};
    }
}

QHash<int, QByteArray> TillResultsModel::roleNames() const {
    return {{VariantId, "variantId"},
            {Initial, "initial"},
            {Title, "title"},
            {VariantName, "variantName"},
            {Price, "price"}};
}

void TillResultsModel::setRows(std::vector<TillResultRow> rows) {
    const int before = rowCount();
    const int after = static_cast<int>(rows.size());
    const int kept = std::min(before, after);

    // Rows that stay: one change signal over the span that differs.
    int first = -1, last = -1;
    for (int i = 0; i < kept; ++i) {
        auto& mine = m_rows[static_cast<std::size_t>(i)];
        auto& theirs = rows[static_cast<std::size_t>(i)];
        if (mine == theirs) continue;
        mine = std::move(theirs);
        if (first < 0) first = i;
        last = i;
    }
    if (first >= 0) Q_EMIT dataChanged(index(first), index(last));

    if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        for (int i = before; i < after; ++i)
            m_rows.push_back(std::move(rows[static_cast<std::size_t>(i)]));
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_rows.resize(static_cast<std::size_t>(after));
        endRemoveRows();
    }
}

}  // namespace quendrix
