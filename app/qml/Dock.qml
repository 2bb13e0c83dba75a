import QtQuick
import QtQuick.Layouts
import Quendrix

// The bottom dock of narrow windows on working screens.
Rectangle {
    id: dock
    objectName: "dock"
    color: Theme.alpha(Theme.card, 0.88)
    border.width: 1
    border.color: Theme.line
    radius: 22
    height: row.implicitHeight + 12

    // The page shows through only faintly (there is no backdrop blur).
    Rectangle {
        anchors.fill: parent
        radius: parent.radius
        color: Theme.alpha(Theme.bg, 0.85)
        z: -1
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 6
        spacing: 4
        Repeater {
            model: [
                { key: "home", icon: "home", label: QT_TR_NOOP("ہوم"), shown: true },
                { key: "pos", icon: "calc", label: QT_TR_NOOP("بل"), shown: true },
                { key: "bills", icon: "list", label: QT_TR_NOOP("پرانے بل"), shown: true },
                { key: "milk", icon: "truck", label: QT_TR_NOOP("دودھ کی ترسیل"), shown: App.models.home.milk },
                { key: "panel", icon: "grid", label: QT_TR_NOOP("پینل"), shown: true }
            ]
            delegate: Rectangle {
                id: item
                required property var modelData
                // The month bills belong to the milk round.
                readonly property bool on: App.screen === modelData.key
                                           || (modelData.key === "milk" && App.screen === "milkbills")
                objectName: "dock_" + modelData.key
                visible: modelData.shown
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: column.implicitHeight + 12
                radius: 16
                color: "transparent"
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    visible: item.on
                    gradient: Gradient {
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: Theme.p1 }
                        GradientStop { position: 1; color: Theme.p2 }
                    }
                }
                Column {
                    id: column
                    anchors.centerIn: parent
                    spacing: 2
                    Icon {
                        name: item.modelData.icon
                        size: 22
                        color: item.on ? "white" : Theme.muted
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    AppText {
                        text: qsTr(item.modelData.label)
                        scale: 0.72
                        color: item.on ? "white" : Theme.muted
                        wrapMode: Text.NoWrap
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: item.modelData.key === "panel" ? App.openPanel()
                                                              : App.navigate(item.modelData.key)
                }
            }
        }
    }
}
