import QtQuick
import QtQuick.Window
import Quendrix

// The one window: header, note and error lines, the update bar, the screen, the dock.
Window {
    id: win
    objectName: "window"
    title: "Velmora · ویلمورا"
    width: 1280
    height: 800
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    color: "#4f46e5"

    Binding { target: Theme; property: "windowWidth"; value: win.width }
    Binding { target: Theme; property: "windowHeight"; value: win.height }

    Background {
        anchors.fill: parent
    }

    Item {
        id: root
        objectName: "root"
        anchors.fill: parent
        LayoutMirroring.enabled: Theme.rtl
        LayoutMirroring.childrenInherit: true
        readonly property bool hasDock: App.working && Theme.narrow

        Flickable {
            id: page
            objectName: "page"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height + column.y + (root.hasDock ? 88 : 12)
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // Each screen opens at its top: a bills list shows its newest bill first, the
            // one a reprint prints.
            Connections {
                target: App
                function onScreenChanged() { page.contentY = 0 }
            }

            Column {
                id: column
                objectName: "pageColumn"
                width: Math.min(page.width - (Theme.narrow ? 0 : 24), 1360)
                x: (page.width - width) / 2
                // Below the header, which stays at the top while the page scrolls.
                y: header.y + header.height + 10
                spacing: 10

                MessageLine {
                    objectName: "noteLine"
                    width: parent.width - (Theme.narrow ? 24 : 0)
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: App.note
                    icon: "info"
                }
                MessageLine {
                    objectName: "errorLine"
                    width: parent.width - (Theme.narrow ? 24 : 0)
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: App.error
                    icon: "alert"
                    danger: true
                }
                AppButton {
                    objectName: "setupAgainFromError"
                    visible: App.signedOut && App.screen !== "setup"
                    anchors.horizontalCenter: parent.horizontalCenter
                    iconName: "link"
                    text: qsTr("دوبارہ سیٹ اپ کریں")
                    onClicked: App.setupAgain()
                }
                Loader {
                    objectName: "updateBarSlot"
                    width: parent.width - (Theme.narrow ? 24 : 0)
                    anchors.horizontalCenter: parent.horizontalCenter
                    active: App.models.update.offer && App.screen !== "loading"
                    visible: active
                    source: "../screens/update/UpdateBar.qml"
                }
                Screens {
                    width: parent.width - (Theme.narrow ? 24 : 0)
                    anchors.horizontalCenter: parent.horizontalCenter
                }
            }
        }

        // The page shows through the header only faintly (there is no backdrop blur).
        Rectangle {
            anchors.fill: header
            radius: header.radius
            color: Theme.alpha(Theme.bg, 0.85)
            visible: page.contentY > 0
        }
        Header {
            id: header
            width: column.width
            x: column.x
            y: Theme.narrow ? 0 : 8
        }

        Dock {
            visible: root.hasDock
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 10
        }

        // F1: the keyboard help over any working screen.
        HelpOverlay {}
        // Ctrl+L and the idle time: the cashier lock over every working screen.
        LockScreen {}
    }

    // F2: the till, with the focus in its search box, from any working screen.
    Shortcut {
        sequences: App.models.help.sequences("till")
        enabled: App.working && !App.models.help.shown
        onActivated: App.openTill()
    }
    // F8: the customers and their credit; F12: the shift.
    Shortcut {
        sequences: App.models.help.sequences("customers")
        enabled: App.working && !App.models.help.shown
        onActivated: App.navigate("customers")
    }
    Shortcut {
        sequences: App.models.help.sequences("shift")
        enabled: App.working && !App.models.help.shown
        onActivated: App.navigate("shift")
    }
}
