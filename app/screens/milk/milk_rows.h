// The rows of the milk round as a list for QML, each with its typed quantity text.
// A reload with the same rows updates them in place, so the fields keep their focus.
// UI thread only.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace quendrix {

struct MilkRowView {
    QString id;
    QString customer;
    QString phone;    // empty when none
    QString tel;      // the telephone link, empty without a phone
    QString address;  // empty when none
    QString shift;
    QString product;
    QString route;  // the route's name while all routes are listed, else empty
    QString status;
    double quantity = 0;
    double usual = 0;
    QString usualText;
    QString quantityText;
    bool quantityRefused = false;  // the typed text is no quantity: marked, Save off
    bool quantityChanged = false;  // the field differs from what is recorded or offered
};

class MilkRows : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

  public:
    enum Role {
        RowIdRole = Qt::UserRole + 1,
        PositionRole,
        CustomerRole,
        PhoneRole,
        TelRole,
        AddressRole,
        ShiftRole,
        ProductRole,
        RouteRole,
        StatusRole,
        QuantityRole,
        UsualRole,
        UsualTextRole,
        QuantityTextRole,
        QuantityRefusedRole,
        QuantityChangedRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const std::vector<MilkRowView>& rows() const { return m_rows; }

    // Takes a new round: in place when the ids are the same, else a reset.
    void setRows(std::vector<MilkRowView> rows);
    void setQuantityText(int row, const QString& text, bool refused, bool changed);

    // For tests and QML: the row's roles by name.
    Q_INVOKABLE QVariantMap get(int row) const;

  Q_SIGNALS:
    void countChanged();

  private:
    std::vector<MilkRowView> m_rows;
};

}  // namespace quendrix
