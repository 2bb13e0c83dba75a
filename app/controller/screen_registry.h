// The screens the window can show and the models QML reaches them by. Each screen's
// folder under app/screens/ adds itself once (app/screens/screens.cpp lists them); the
// controller navigates by name and QML finds a model as App.models.<name>.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <vector>

class QQmlPropertyMap;

namespace quendrix {

struct ScreenEntry {
    QString name;
    // The page, from the module's root ("screens/home/HomePage.qml"); empty for a model that
    // has no page of its own (the update bar's, the panel's).
    QString source;
    QObject* model = nullptr;
    // Runs on navigate(name) after the screen is shown (the controller guards it: a
    // failure shows its message).
    std::function<void()> enter;
    // The entry reads first and shows the screen itself once it has read.
    bool entryShows = false;
};

class ScreenRegistry {
  public:
    explicit ScreenRegistry(QObject* owner);

    // Adds a screen (or a page-less model) under its own name; a second of one name is a
    // programming fault and stops.
    void add(const QString& name, const QString& source, QObject* model = nullptr,
             std::function<void()> enter = {}, bool entryShows = false);
    const ScreenEntry* find(const QString& name) const;
    QObject* model(const QString& name) const;
    // {name, source} of each screen with a page, in the order added (Screens.qml).
    QVariantList pages() const;
    // name → model, for QML.
    QQmlPropertyMap* models() const { return m_models; }

  private:
    std::vector<ScreenEntry> m_entries;
    QQmlPropertyMap* m_models;
};

}  // namespace quendrix
