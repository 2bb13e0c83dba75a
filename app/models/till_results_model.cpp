/*
 * Applies a new list of results to row objects that already exist, so that only places whose
 * content differs signal a change.
 */
#include "app/models/till_results_model.h"

#include "core/sales/catalog.h"

namespace quendrix {

void TillResultPlace::show(const TillResultRow* row) {
    if (!row) {
        if (!m_shown) return;
        m_shown = false;
    } else {
        // A hidden place keeps its old row, so the same row must still reveal it.
        if (m_shown && m_row == *row) return;
        m_shown = true;
        m_row = *row;
    }
    Q_EMIT changed();
}

TillResultsModel::TillResultsModel(QObject* parent) : QObject(parent) {
    addPlaces(kMaxSearchResults);
}

// The model, as parent, deletes the places.
void TillResultsModel::addPlaces(std::size_t total) {
    while (m_places.size() < total) m_places.push_back(new TillResultPlace(this));
}

QList<QObject*> TillResultsModel::places() const {
    return QList<QObject*>(m_places.begin(), m_places.end());
}

const TillResultPlace* TillResultsModel::place(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_places.size()) return nullptr;
    return m_places[static_cast<std::size_t>(index)];
}

void TillResultsModel::setRows(const std::vector<TillResultRow>& rows) {
    if (rows.size() > m_places.size()) {
        addPlaces(rows.size());
        Q_EMIT placesChanged();
    }
    // With 2 rows after 5, places 2 to 4 are hidden.
    for (std::size_t i = 0; i < m_places.size(); ++i)
        m_places[i]->show(i < rows.size() ? &rows[i] : nullptr);
    // Told last, so a countChanged handler finds the places already filled.
    if (rows.size() == m_count) return;
    m_count = rows.size();
    Q_EMIT countChanged();
}

}  // namespace quendrix
