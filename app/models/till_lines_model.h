// The bill's lines as a list model for the till's table, so that editing one field redraws
// only that line. Owned by TillModel; UI thread only.
#pragma once

#include <QAbstractListModel>
#include <functional>

namespace quendrix {

class TillBill;

class TillLinesModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

  public:
    enum Role {
        Name = Qt::UserRole + 1,
        VariantId,
        Quantity,
        UnitPrice,
        Discount,
        LineTotal,
        // The line's marks (TillBill::lineMarks): a field that is not a number, a line at 0.
        QuantityRefused,
        UnitPriceRefused,
        DiscountRefused,
        Zero,
    };

    TillLinesModel(const TillBill& bill, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return rowCount(); }

    // Wrap a change of the bill: `change` runs between the model's begin and end calls.
    void reset(const std::function<void()>& change);
    void insertLine(int row, const std::function<void()>& change);
    void removeLine(int row, const std::function<void()>& change);
    // Names under the product's Urdu name while `shown` says so.
    void setUrduNames(std::function<bool()> shown) { m_urduNames = std::move(shown); }
    // The names to show changed (the language or the setting).
    void namesChanged();
    // One line changed. Its fields hold exactly the text typed, so a field being edited
    // gets back the same text and keeps its cursor.
    void lineChanged(int row);

  Q_SIGNALS:
    void countChanged();

  private:
    const TillBill& m_bill;
    std::function<bool()> m_urduNames;
};

}  // namespace quendrix
