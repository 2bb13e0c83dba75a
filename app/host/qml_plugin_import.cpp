// The QML module lives in a static library; its plugin must be pulled in by name.
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuendrixPlugin)
