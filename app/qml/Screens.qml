import QtQuick
import Quendrix

// The current screen. A screen is made the first time it is shown and then kept,
// so its own state (scroll, typed text) survives going to another screen and back.
Column {
    id: screens
    Repeater {
        // The screens' registrations (app/screens/), in the order added; a source is
        // written from the module's root.
        model: App.screenPages
        delegate: Loader {
            required property var modelData
            readonly property bool shown: App.screen === modelData.name
            property bool seen: false
            objectName: modelData.name + "Screen"
            width: screens.width
            active: shown || seen
            visible: shown
            source: Qt.resolvedUrl("../" + modelData.source)
            onShownChanged: if (shown) seen = true
            Component.onCompleted: if (shown) seen = true
        }
    }
}
