import QtQuick
import Quendrix

// Tiles for the till's everyday work, and the way into the full panel.
AppCard {
    id: card
    objectName: "quickActions"
    implicitHeight: body.implicitHeight + 2 * padding

    Column {
        id: body
        width: parent.width
        spacing: 12

        Row {
            spacing: 8
            Icon {
                name: "bolt"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: qsTr("فوری کام")
                bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Grid {
            id: tiles
            width: parent.width
            columns: 2
            spacing: 10
            readonly property real tileWidth: (width - spacing) / 2
            HomeActionTile {
                objectName: "quickNewBill"
                width: tiles.tileWidth
                iconName: "calc"
                text: qsTr("نیا بل")
                onClicked: App.navigate("pos")
            }
            HomeActionTile {
                objectName: "quickBills"
                width: tiles.tileWidth
                iconName: "list"
                text: qsTr("پرانے بل")
                onClicked: App.navigate("bills")
            }
            HomeActionTile {
                objectName: "quickSync"
                width: tiles.tileWidth
                iconName: "sync"
                text: qsTr("سنک کریں")
                enabled: !App.syncing
                spinning: App.syncing
                onClicked: App.runSync(false)
            }
            HomeActionTile {
                objectName: "quickPanel"
                width: tiles.tileWidth
                iconName: "grid"
                text: qsTr("مکمل پینل")
                onClicked: App.models.home.openPanelPage("")
            }
            HomeActionTile {
                objectName: "quickPrinter"
                width: tiles.tileWidth
                iconName: "print"
                text: qsTr("پرنٹر")
                onClicked: App.navigate("printer")
            }
            HomeActionTile {
                objectName: "quickMilk"
                width: tiles.tileWidth
                visible: App.models.home.milk
                iconName: "truck"
                text: qsTr("دودھ کی ترسیل")
                // Today's litres due against delivered.
                detail: qsTr("%1 میں سے %2 دیا").arg(App.models.home.milkDueText).arg(App.models.home.milkDeliveredText)
                onClicked: App.navigate("milk")
            }
            HomeActionTile {
                objectName: "quickShift"
                width: tiles.tileWidth
                iconName: "clock"
                text: qsTr("شفٹ")
                detail: App.models.shift.open ? qsTr("شفٹ کھلی ہے") : qsTr("کوئی شفٹ کھلی نہیں")
                onClicked: App.navigate("shift")
            }
            HomeActionTile {
                objectName: "quickCustomers"
                width: tiles.tileWidth
                iconName: "user"
                text: qsTr("گاہک اور ادھار")
                onClicked: App.navigate("customers")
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
                text: qsTr("مکمل پینل میں اسٹاک، رپورٹیں، ملازم اور باقی سب کچھ ہے۔ اس کے لیے انٹرنیٹ چاہیے۔")
                color: Theme.muted
                scale: 0.8
            }
        }
    }
}
