// The interface's small key-value storage (language, colour scheme, the language
// cookie): an ini file beside the store, never the store itself. UI thread only.
#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

namespace quendrix {

// Where the preferences of the data folder `dataDir` live.
QString preferencesPath(const QString& dataDir);

class Preferences {
  public:
    explicit Preferences(const QString& filePath);

    // nullopt when the key is missing or the file cannot be read.
    std::optional<QString> value(const QString& key) const;
    // False when the value could not be written (read-only or broken file).
    bool setValue(const QString& key, const QString& value);

    // The page-cookie view: "name=value; name2=value2" of the cookies whose max-age
    // has not run out.
    QString cookieText() const;
    // Stores a cookie given as "name=value; path=/; max-age=N; SameSite=Lax".
    bool setCookie(const QString& cookie);

  private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace quendrix
