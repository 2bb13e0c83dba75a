/*
 * Presents a bill's lines as rows with one role per field, reading the bill anew for each request
 * and keeping no copy of it. Since the bill is changed from outside, reset, insertLine and
 * removeLine take that change as a callback and run it between Qt's begin and end calls, then
 * announce the count. lineChanged and namesChanged report changes that were already made in place.
 */
#include "app/models/till_lines_model.h"

#include "core/sales/till_bill.h"

namespace quendrix {

TillLinesModel::TillLinesModel(const TillBill& bill, QObject* parent)
    : QAbstractListModel(parent), m_bill(bill) {}

int TillLinesModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is a line, and lines have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_bill.lines().size());
}

QVariant TillLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const TillLine& line = m_bill.lines()[row];
    switch (role) {
        case Name:
            // An unset callback counts as false; calling an empty std::function would throw.
            return QString::fromStdString(line.shownName(m_urduNames && m_urduNames()));
        case VariantId:
            return QString::fromStdString(line.variantId);
        case Quantity:
            return QString::fromStdString(line.quantity);
        case UnitPrice:
            return QString::fromStdString(line.unitPrice);
        case Discount:
            return QString::fromStdString(line.discount);
        case LineTotal:
            return QString::fromStdString(m_bill.lineTotalText(row));
        case QuantityRefused:
            return m_bill.lineMarks(row).quantityRefused;
        case UnitPriceRefused:
            return m_bill.lineMarks(row).unitPriceRefused;
        case DiscountRefused:
            return m_bill.lineMarks(row).discountRefused;
        case Zero:
            return m_bill.lineMarks(row).zero;
        default:
            return {};
    }
}

void TillLinesModel::namesChanged() {
    // Without rows the last index would be row -1, which is no valid range to announce.
    if (rowCount() > 0) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Name});
}

QHash<int, QByteArray> TillLinesModel::roleNames() const {
    return {{Name, "name"},
            {VariantId, "variantId"},
            {Quantity, "quantity"},
            {UnitPrice, "unitPrice"},
            {Discount, "discount"},
            {LineTotal, "lineTotal"},
            {QuantityRefused, "quantityRefused"},
            {UnitPriceRefused, "unitPriceRefused"},
            {DiscountRefused, "discountRefused"},
            {Zero, "zero"}};
}

void TillLinesModel::reset(const std::function<void()>& change) {
    beginResetModel();
    try {
        change();
    } catch (...) {
        // Qt needs an end call for each begin call, so the reset is closed before the exception
        // goes on to the caller. countChanged is then not sent.
        endResetModel();
        throw;
    }
    endResetModel();
    Q_EMIT countChanged();
}

void TillLinesModel::insertLine(int row, const std::function<void()>& change) {
    // The row is announced before the change, so the callback must add exactly one line, at this
    // position.
    beginInsertRows(QModelIndex(), row, row);
    try {
        change();
    } catch (...) {
        endInsertRows();
        throw;
    }
    endInsertRows();
    Q_EMIT countChanged();
}

void TillLinesModel::removeLine(int row, const std::function<void()>& change) {
    beginRemoveRows(QModelIndex(), row, row);
    try {
        change();
    } catch (...) {
        endRemoveRows();
        throw;
    }
    endRemoveRows();
    Q_EMIT countChanged();
}

void TillLinesModel::lineChanged(int row) {
    const QModelIndex at = index(row);
    // Name and VariantId are left out, so an edit of the amounts does not make the view reread
    // them.
    Q_EMIT dataChanged(at, at,
                       {Quantity, UnitPrice, Discount, LineTotal, QuantityRefused, UnitPriceRefused,
                        DiscountRefused, Zero});
}

}  // namespace quendrix
