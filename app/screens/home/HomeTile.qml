import QtQuick
import QtQuick.Layouts
import Quendrix

// One figure: a coloured icon square, a caption and a large value.
AppCard {
    id: tile
    property string icon
    property color tint
    property string caption
    property string value
    padding: 14
    implicitHeight: row.implicitHeight + 2 * padding

    RowLayout {
        id: row
        width: parent.width
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            width: 44
            height: 44
            radius: 14
            color: tile.tint
            Icon {
                anchors.centerIn: parent
                name: tile.icon
                size: 22
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AppText {
                Layout.fillWidth: true
                text: tile.caption
                color: Theme.muted
                scale: 0.85
            }
            AppText {
                objectName: tile.objectName + "Value"
                Layout.fillWidth: true
                text: tile.value
                bold: true
                scale: 1.35
                font.family: Theme.latinFont
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                LayoutMirroring.enabled: false
                horizontalAlignment: Theme.rtl ? Text.AlignRight : Text.AlignLeft
            }
        }
    }
}
