/*
 * Keeps the screens in a vector in the order they were added, with each non-null model also
 * entered under the same name in a property map that QML reads directly.
 */
#include "app/controller/screen_registry.h"

#include <QQmlPropertyMap>
#include <QVariantMap>

namespace quendrix {

// The map is a QObject child of `owner`, which deletes it; the registry itself never does.
ScreenRegistry::ScreenRegistry(QObject* owner) : m_models(new QQmlPropertyMap(owner)) {}

void ScreenRegistry::add(const QString& name, const QString& source, QObject* model,
                         std::function<void()> enter, bool entryShows) {
    if (find(name)) qFatal("Two screens are named %s", qPrintable(name));
    if (model) m_models->insert(name, QVariant::fromValue(model));
    m_entries.push_back({name, source, model, std::move(enter), entryShows});
}

// The result points into the vector, so use it before the next add(), which may move the entries.
const ScreenEntry* ScreenRegistry::find(const QString& name) const {
    for (const ScreenEntry& entry : m_entries)
        if (entry.name == name) return &entry;
    return nullptr;
}

QObject* ScreenRegistry::model(const QString& name) const {
    const ScreenEntry* entry = find(name);
    return entry ? entry->model : nullptr;
}

QVariantList ScreenRegistry::pages() const {
    QVariantList list;
    for (const ScreenEntry& entry : m_entries) {
        if (entry.source.isEmpty()) continue;
        list << QVariantMap{{QStringLiteral("name"), entry.name},
                            {QStringLiteral("source"), entry.source}};
    }
    return list;
}

}  // namespace quendrix
