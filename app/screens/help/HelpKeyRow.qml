import QtQuick
import QtQuick.Layouts
import Quendrix

// One line of the keyboard help: the keys as keycaps (left to right in both languages),
// then what they do.
RowLayout {
    id: row
    property string keys
    property string text
    spacing: 12

    Rectangle {
        Layout.preferredWidth: 132
        Layout.preferredHeight: keyText.implicitHeight + 10
        radius: 8
        color: Theme.soft
        border.width: 1
        border.color: Theme.line
        AppText {
            id: keyText
            anchors.centerIn: parent
            LayoutMirroring.enabled: false
            text: row.keys
            font.family: Theme.latinFont
            bold: true
            scale: 0.85
            wrapMode: Text.NoWrap
        }
    }
    AppText {
        Layout.fillWidth: true
        text: row.text
        scale: 0.95
    }
}
