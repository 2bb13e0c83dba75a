import QtQuick
import QtQuick.Controls
import Quendrix

// One button per page of the website panel, coloured by position.
AppCard {
    id: card
    objectName: "modulesCard"
    implicitHeight: body.implicitHeight + 2 * padding

    readonly property var gradients: [
        ["#6366f1", "#8b5cf6"],   // indigo to violet
        ["#0ea5e9", "#6366f1"],   // sky to indigo
        ["#10b981", "#14b8a6"],   // green to teal
        ["#ec4899", "#f97316"],   // pink to orange
        ["#f43f5e", "#ec4899"],   // rose to pink
        ["#eab308", "#f97316"]    // yellow to orange
    ]

    Column {
        id: body
        width: parent.width
        spacing: 12

        Row {
            spacing: 8
            Icon {
                name: "grid"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: qsTr("پورا کاروبار")
                bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Grid {
            id: grid
            objectName: "moduleGrid"
            width: parent.width
            // Columns of at least 112 pixels; three on narrow windows.
            columns: Theme.narrow ? 3 : Math.max(1, Math.floor((width + spacing) / (112 + spacing)))
            spacing: 10
            readonly property real cellWidth: (width - (columns - 1) * spacing) / columns
            Repeater {
                id: modules
                objectName: "modules"
                model: App.models.home.modules
                delegate: AbstractButton {
                    id: button
                    required property var modelData
                    required property int index
                    readonly property bool openingThis: App.models.home.opening && App.models.home.openingKey === modelData.key
                    objectName: "module" + index
                    property string pageKey: modelData.key
                    width: grid.cellWidth
                    implicitHeight: 96
                    enabled: !App.models.home.opening
                    opacity: enabled || openingThis ? 1 : 0.55
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    text: qsTr(modelData.label)
                    Accessible.name: text
                    onClicked: App.models.home.openPanelPage(modelData.key)

                    contentItem: Column {
                        spacing: 8
                        topPadding: 6
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 42
                            height: 42
                            radius: 13
                            gradient: Gradient {
                                GradientStop { position: 0; color: card.gradients[button.modelData.gradient][0] }
                                GradientStop { position: 1; color: card.gradients[button.modelData.gradient][1] }
                            }
                            Icon {
                                anchors.centerIn: parent
                                name: button.openingThis ? "sync" : button.modelData.icon
                                spinning: button.openingThis
                                size: 22
                                color: "white"
                            }
                        }
                        AppText {
                            width: parent.width
                            text: button.text
                            horizontalAlignment: Text.AlignHCenter
                            scale: 0.82
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    background: Rectangle {
                        radius: 16
                        color: button.hovered && button.enabled ? Theme.hover : Theme.soft
                        border.width: 1
                        border.color: button.hovered && button.enabled ? Theme.p1 : Theme.line
                    }
                }
            }
        }

        Row {
            width: parent.width
            spacing: 6
            Icon {
                id: infoIcon
                name: "info"
                size: 16
                color: Theme.muted
            }
            AppText {
                width: parent.width - infoIcon.width - parent.spacing
                text: qsTr("یہ حصے انٹرنیٹ سے کھلتے ہیں، دوبارہ لاگ اِن کے بغیر۔ بل، اشیاء اور گاہک بغیر انٹرنیٹ بھی چلتے ہیں اور خود سنک ہوتے ہیں۔")
                color: Theme.muted
                scale: 0.8
            }
        }
    }
}
