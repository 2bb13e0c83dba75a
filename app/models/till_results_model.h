// The till's search results as the screen shows them: a fixed set of row objects, one per
// place in the list, that are changed in place and shown or hidden. The screen makes one
// row item per place once and keeps it, so a keystroke only rebinds texts: a list view
// would destroy its rows whenever the results empty (an item added, the box cleared) and
// make them again on the next keystroke. Owned by TillModel; UI thread only.
#pragma once

#include <QList>
#include <QObject>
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

// One place in the results list; `shown` is false past the last result.
class TillResultPlace : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString variantId READ variantId NOTIFY changed)
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString variantName READ variantName NOTIFY changed)
    Q_PROPERTY(QString price READ price NOTIFY changed)

  public:
    using QObject::QObject;

    bool shown() const { return m_shown; }
    QString variantId() const { return m_row.variantId; }
    QString initial() const { return m_row.initial; }
    QString title() const { return m_row.title; }
    QString variantName() const { return m_row.variantName; }
    QString price() const { return m_row.price; }

    // Shows `row`, or hides the place when there is none; tells only of a change.
    void show(const TillResultRow* row);

  Q_SIGNALS:
    void changed();

  private:
    bool m_shown = false;
    TillResultRow m_row;  // kept while hidden: showing the same row again changes nothing
};

class TillResultsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // Never fewer than kMaxSearchResults; a longer list adds places and keeps them.
    Q_PROPERTY(QList<QObject*> places READ places NOTIFY placesChanged)

  public:
    explicit TillResultsModel(QObject* parent = nullptr);

    int count() const { return static_cast<int>(m_count); }
    QList<QObject*> places() const;
    const TillResultPlace* place(int index) const;

    // Shows `rows` in the first places and hides the rest.
    void setRows(const std::vector<TillResultRow>& rows);

  Q_SIGNALS:
    void countChanged();
    void placesChanged();

  private:
    void addPlaces(std::size_t total);

    std::vector<TillResultPlace*> m_places;
    std::size_t m_count = 0;
};

}  // namespace quendrix
