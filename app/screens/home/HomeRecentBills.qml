import QtQuick
import QtQuick.Layouts
import Quendrix

// The five latest bills with a print button each.
AppCard {
    id: card
    objectName: "recentBillsCard"
    implicitHeight: body.implicitHeight + 2 * padding

    Column {
        id: body
        width: parent.width
        spacing: 8

        Row {
            spacing: 8
            Icon {
                name: "clock"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: qsTr("حالیہ بل")
                bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        EmptyState {
            objectName: "recentEmpty"
            width: parent.width
            visible: App.models.home.recentBills.length === 0
            icon: "cart"
            title: qsTr("ابھی کوئی بل نہیں۔ پہلا بل بنائیں!")
        }

        Repeater {
            model: App.models.home.recentBills
            delegate: Rectangle {
                id: row
                required property var modelData
                required property int index
                objectName: "recentBill" + index
                width: body.width
                implicitHeight: line.implicitHeight + 16
                radius: 14
                color: Theme.soft
                border.width: 1
                border.color: Theme.line

                RowLayout {
                    id: line
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 12
                    Rectangle {
                        Layout.alignment: Qt.AlignVCenter
                        width: 36
                        height: 36
                        radius: 11
                        color: Theme.alpha(row.modelData.credit ? Theme.warn : Theme.ok, 0.15)
                        Icon {
                            objectName: "recentBillIcon" + row.index
                            anchors.centerIn: parent
                            name: row.modelData.credit ? "user" : "ok"
                            color: row.modelData.credit ? Theme.warn : Theme.ok
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        AppText {
                            objectName: "recentBillNumber" + row.index
                            Layout.fillWidth: true
                            text: row.modelData.number
                            bold: true
                            font.family: Theme.latinFont
                            LayoutMirroring.enabled: false
                            horizontalAlignment: Theme.rtl ? Text.AlignRight : Text.AlignLeft
                        }
                        AppText {
                            objectName: "recentBillReturnMark" + row.index
                            visible: row.modelData.isReturn
                            text: qsTr("واپسی")
                            color: Theme.amberText
                            bold: true
                            scale: 0.8
                        }
                        AppText {
                            Layout.fillWidth: true
                            text: row.modelData.when
                            color: Theme.muted
                            scale: 0.8
                        }
                    }
                    AppText {
                        id: amountText
                        objectName: "recentBillAmount" + row.index
                        Layout.alignment: Qt.AlignVCenter
                        text: row.modelData.amount
                        bold: true
                        font.family: Theme.numberFont
                        // One width for every amount, so that they line up as a column.
                        Layout.preferredWidth: amountWidth.advanceWidth
                        horizontalAlignment: Text.AlignRight
                        TextMetrics {
                            id: amountWidth
                            font: amountText.font
                            text: "-Rs 000,000.00"
                        }
                        wrapMode: Text.NoWrap
                    }
                    AppButton {
                        objectName: "recentBillOpen" + row.index
                        Layout.alignment: Qt.AlignVCenter
                        iconName: "list"
                        iconOnly: true
                        chip: true
                        tooltip: qsTr("بل کھولیں")
                        onClicked: App.openBill(row.modelData.id)
                    }
                    AppButton {
                        objectName: "recentBillPrint" + row.index
                        Layout.alignment: Qt.AlignVCenter
                        iconName: "print"
                        iconOnly: true
                        chip: true
                        tooltip: qsTr("پرنٹ")
                        onClicked: App.models.home.printBill(row.index)
                    }
                }
            }
        }
    }
}
