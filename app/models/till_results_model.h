// The till's search results as a list model, updated in place so that a keystroke rebinds
// the rows already drawn instead of rebuilding them. Owned by TillModel; UI thread only.
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

namespace quendrix {

struct TillResultRow {
    QString variantId;
    QString initial;
    QString title;
    QString variantName;
    QString price;
    bool operator==(const TillResultRow&) const = default;
};

class TillResultsModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role { VariantId = Qt::UserRole + 1, Initial, Title, VariantName, Price };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Shows `rows`: rows kept by position are changed in place, only the difference in
    // length is inserted or removed.
    void setRows(std::vector<TillResultRow> rows);

  private:
    std::vector<TillResultRow> m_rows;
};

}  // namespace quendrix
