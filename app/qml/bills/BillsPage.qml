import QtQuick
import QtQuick.Layouts
import Quendrix

// The past bills: the latest 100 stored on this device, each with its print button.
Item {
    id: page
    objectName: "BillsPage"
    implicitHeight: card.implicitHeight + 8

    readonly property var bills: App.bills

    AppCard {
        id: card
        width: page.width

        Column {
            width: parent.width
            spacing: 0

            EmptyState {
                objectName: "billsEmpty"
                visible: page.bills.count === 0
                width: parent.width
                icon: "list"
                title: qsTr("کوئی پرانا بل نہیں")
            }

            BillsRow {
                objectName: "billsHeading"
                visible: page.bills.count > 0
                width: parent.width
                heading: true
                number: qsTr("نمبر")
                time: qsTr("وقت")
                total: qsTr("کل")
                due: qsTr("ادھار")
            }

            Repeater {
                objectName: "billsRows"
                model: page.bills.bills
                delegate: BillsRow {
                    required property var modelData
                    required property int index
                    objectName: "billRow" + index
                    width: parent ? parent.width : 0
                    number: modelData.number
                    time: modelData.time
                    total: modelData.total
                    isReturn: modelData.isReturn
                    due: modelData.due
                    dueNonZero: modelData.dueNonZero
                    onPrintClicked: page.bills.printBill(index)
                }
            }
        }
    }
}
