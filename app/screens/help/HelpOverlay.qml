import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quendrix

// The keyboard help (F1): every key of the till and what it does, from App.models.help. A screen of
// its own, shown over whatever screen is open; Escape, F1 again or the close button hide it.
Item {
    id: help
    objectName: "help"

    Connections {
        target: App.models.help
        function onShownChanged() { App.models.help.shown ? overlay.open() : overlay.close() }
    }

    // Opens it; a modal popup holds back the shortcuts outside it, so it has its own to close.
    Shortcut {
        sequences: App.models.help.sequences("help")
        enabled: App.working && !App.models.help.shown
        onActivated: App.models.help.shown = true
    }

    Popup {
        id: overlay
        objectName: "helpOverlay"
        parent: Overlay.overlay
        onClosed: App.models.help.shown = false
        modal: true
        focus: true
        // Escape is taken by the content's own keys: the popup's Escape shortcut is lost
        // when the language changes while the help is open.
        closePolicy: Popup.CloseOnPressOutside
        readonly property bool twoColumns: parent.width >= 900
        width: Math.min(twoColumns ? 860 : 460, parent.width - 24)
        height: Math.min(implicitHeight, parent.height - 24)
        x: Math.round((parent.width - width) / 2)
        y: Math.max(12, Math.round((parent.height - height) / 3))
        padding: 22

        Overlay.modal: Rectangle {
            color: Theme.alpha("#020617", Theme.dark ? 0.6 : 0.35)
        }
        background: Rectangle {
            radius: 20
            color: Theme.card
            border.width: 1
            border.color: Theme.line
        }

        contentItem: Flickable {
            focus: true
            Keys.onEscapePressed: App.models.help.shown = false
            Shortcut {
                sequences: App.models.help.sequences("help")
                enabled: App.models.help.shown
                onActivated: App.models.help.shown = false
            }
            implicitHeight: body.implicitHeight
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            LayoutMirroring.enabled: Theme.rtl
            LayoutMirroring.childrenInherit: true

            ColumnLayout {
                id: body
                width: parent.width
                spacing: 14

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 10
                    Icon { name: "bolt"; color: Theme.p1 }
                    AppText {
                        Layout.fillWidth: true
                        text: qsTr("کی بورڈ کے بٹن")
                        bold: true
                        scale: 1.15
                    }
                    AppButton {
                        objectName: "helpClose"
                        chip: true
                        text: "×"
                        tooltip: App.models.help.tip(qsTr("بند کریں"), "escape")
                        onClicked: App.models.help.shown = false
                    }
                }

                GridLayout {
                    objectName: "helpKeys"
                    Layout.fillWidth: true
                    columns: overlay.twoColumns ? 2 : 1
                    columnSpacing: 18
                    rowSpacing: 6
                    Repeater {
                        model: App.models.help.keys
                        delegate: HelpKeyRow {
                            required property var modelData
                            required property int index
                            objectName: "helpKey" + index
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            keys: modelData.keys
                            text: qsTr(modelData.text)
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Icon { name: "barcode"; size: 18; color: Theme.muted }
                    AppText {
                        Layout.fillWidth: true
                        text: qsTr("بارکوڈ اسکینر کسی بھی خانے سے چیز سیدھی بل میں ڈالتا ہے۔")
                        color: Theme.muted
                        scale: 0.9
                    }
                }
            }
        }
    }
}
