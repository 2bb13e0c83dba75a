import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quendrix

// The past bills stored on this device, 100 to a page, latest first: searched by number,
// customer or phone, filtered by day, each with its open and print buttons.
Item {
    id: page
    objectName: "BillsPage"
    implicitHeight: card.implicitHeight + 8

    readonly property var bills: App.models.bills

    AppCard {
        id: card
        width: page.width

        Column {
            width: parent.width
            spacing: 0

            RowLayout {
                width: parent.width
                spacing: 10
                TextField {
                    id: searchBox
                    objectName: "billsSearch"
                    Layout.fillWidth: true
                    text: page.bills.search
                    onTextEdited: page.bills.search = text
                    placeholderText: qsTr("نمبر، گاہک یا فون تلاش کریں")
                    placeholderTextColor: Theme.muted
                    color: Theme.ink
                    font.family: Theme.font
                    font.pixelSize: Theme.base
                    selectByMouse: true
                    leftPadding: 12
                    rightPadding: 12
                    background: Rectangle {
                        radius: 12
                        color: Theme.soft
                        border.width: 1
                        border.color: searchBox.activeFocus ? Theme.p1 : Theme.line
                    }
                }
                TillPicker {
                    objectName: "billsDay"
                    Layout.preferredWidth: Theme.narrow ? 150 : 240
                    model: page.bills.days
                    currentIndex: page.bills.dayIndex
                    onActivated: function (i) { page.bills.dayIndex = i }
                }
            }
            RowLayout {
                visible: page.bills.hasMore || page.bills.hasPrevious
                width: parent.width
                spacing: 10
                AppText {
                    objectName: "billsPageText"
                    text: (page.bills.pageStart + 1) + "–" + (page.bills.pageStart + page.bills.count)
                    font.family: Theme.latinFont
                    LayoutMirroring.enabled: false
                    color: Theme.muted
                }
                AppButton {
                    objectName: "billsPrevious"
                    enabled: page.bills.hasPrevious
                    text: qsTr("پچھلے")
                    onClicked: page.bills.previousPage()
                }
                Item { Layout.fillWidth: true }
                AppButton {
                    objectName: "billsMore"
                    enabled: page.bills.hasMore
                    text: qsTr("مزید بل")
                    onClicked: page.bills.nextPage()
                }
            }
            Item { width: 1; height: 10 }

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
                    openName: "billOpen" + index
                    onPrintClicked: page.bills.printBill(index)
                    onOpenClicked: App.openBill(modelData.id)
                }
            }
        }
    }
}
