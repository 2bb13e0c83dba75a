import QtQuick
import QtQuick.Controls
import Quendrix

// The month's milk bills: the month bar, every customer's month totals, and the chosen
// customer's bill by day with printing at 72 mm and to PDF.
AppCard {
    id: page
    objectName: "MilkBillsPage"
    readonly property var model: App.models.milkbills
    // Side by side when there is room, the list above the bill otherwise.
    readonly property bool wide: content.width >= 820
    readonly property string directionMark: Theme.rtl ? "\u200f" : "\u200e"

    function shiftText(shift) { return shift === "evening" ? qsTr("شام") : qsTr("صبح") }

    Column {
        id: content
        width: parent.width
        spacing: 12

        Flow {
            objectName: "milkBillsBar"
            width: parent.width
            spacing: 8
            MilkIconChip {
                objectName: "milkBillsPrev"
                iconName: "up"
                iconRotation: -90
                tooltip: qsTr("پچھلا مہینہ")
                onClicked: page.model.shiftMonth(-1)
            }
            TextField {
                id: monthField
                objectName: "milkBillsMonth"
                width: 130
                height: 42
                LayoutMirroring.enabled: false
                font.family: Theme.latinFont
                font.pixelSize: Theme.base
                color: Theme.ink
                horizontalAlignment: TextInput.AlignHCenter
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}(-[0-9]{0,2})?/ }
                selectByMouse: true
                Component.onCompleted: text = page.model.month
                // A whole month is taken as soon as it is typed; Enter says what is wrong.
                onTextEdited: if (text.length === 7) page.model.month = text
                onAccepted: page.model.month = text
                background: Rectangle {
                    radius: 11
                    color: Theme.soft
                    border.width: 1
                    border.color: monthField.activeFocus ? Theme.p1 : Theme.line
                }
                Connections {
                    target: page.model
                    function onMonthChanged() { monthField.text = page.model.month }
                }
            }
            MilkIconChip {
                objectName: "milkBillsNext"
                iconName: "up"
                iconRotation: 90
                tooltip: qsTr("اگلا مہینہ")
                onClicked: page.model.shiftMonth(1)
            }
            AppButton {
                objectName: "milkBillsBack"
                chip: true
                iconName: "truck"
                text: qsTr("دودھ کی ترسیل")
                onClicked: App.navigate("milk")
            }
        }

        AppText {
            objectName: "milkBillsEmpty"
            visible: page.model.totals.length === 0
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            topPadding: 18
            bottomPadding: 18
            bold: true
            color: Theme.muted
            text: qsTr("اس مہینے کوئی ترسیل نہیں")
        }

        Flow {
            visible: page.model.totals.length > 0
            width: parent.width
            spacing: 12

            // Every customer's month: name, quantity and amount.
            Column {
                objectName: "milkBillsList"
                width: page.wide ? Math.round(parent.width * 0.42) : parent.width
                spacing: 6
                Repeater {
                    model: page.model.totals
                    delegate: AbstractButton {
                        id: totalRow
                        required property var modelData
                        required property int index
                        readonly property bool chosen: modelData.customerId === page.model.customerId
                        objectName: "milkBillsRow" + index
                        width: parent.width
                        implicitHeight: 44
                        hoverEnabled: true
                        onClicked: page.model.customerId = modelData.customerId
                        background: Rectangle {
                            radius: 12
                            color: totalRow.chosen ? Theme.alpha(Theme.p1, 0.12)
                                                   : totalRow.hovered ? Theme.hover : Theme.soft
                            border.width: 1
                            border.color: totalRow.chosen ? Theme.p1 : Theme.line
                        }
                        contentItem: Row {
                            leftPadding: 12
                            rightPadding: 12
                            spacing: 8
                            AppText {
                                width: totalRow.width - 24 - 2 * 8 - qtyText.width - amountText.width
                                anchors.verticalCenter: parent.verticalCenter
                                font.family: Theme.fontFor(totalRow.modelData.customer)
                                elide: Text.ElideRight
                                wrapMode: Text.NoWrap
                                bold: true
                                text: totalRow.modelData.customer
                            }
                            AppText {
                                id: qtyText
                                anchors.verticalCenter: parent.verticalCenter
                                font.family: Theme.latinFont
                                color: Theme.muted
                                wrapMode: Text.NoWrap
                                text: totalRow.modelData.quantityText
                            }
                            AppText {
                                id: amountText
                                objectName: "milkBillsAmount" + totalRow.index
                                anchors.verticalCenter: parent.verticalCenter
                                font.family: Theme.latinFont
                                bold: true
                                wrapMode: Text.NoWrap
                                text: "Rs " + totalRow.modelData.amountText
                                      + (totalRow.modelData.noRate > 0 ? " *" : "")
                            }
                        }
                    }
                }
            }

            // The chosen customer's bill by day.
            Rectangle {
                objectName: "milkBill"
                width: page.wide ? parent.width - Math.round(parent.width * 0.42) - parent.spacing
                                 : parent.width
                height: billColumn.height + 24
                radius: 16
                color: Theme.soft
                border.width: 1
                border.color: Theme.line
                Column {
                    id: billColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 4
                    AppText {
                        objectName: "milkBillCustomer"
                        width: parent.width
                        font.family: Theme.fontFor(page.model.bill.customer || "")
                        bold: true
                        text: page.model.bill.customer || ""
                    }
                    AppText {
                        width: parent.width
                        visible: text.length > 1
                        color: Theme.muted
                        scale: 0.85
                        text: page.directionMark + [page.model.bill.phone, page.model.bill.address]
                              .filter(t => t && t.length > 0).join(" · ")
                    }
                    // Print first: the month's days can run past the window.
                    Row {
                        bottomPadding: 4
                        spacing: 8
                        AppButton {
                            objectName: "milkBillPrint"
                            chip: true
                            iconName: "print"
                            text: qsTr("بل پرنٹ")
                            onClicked: page.model.printBill()
                        }
                        AppButton {
                            objectName: "milkBillPdf"
                            chip: true
                            iconName: "doc"
                            text: qsTr("پی ڈی ایف")
                            onClicked: page.model.saveBillPdf()
                        }
                    }
                    Repeater {
                        model: page.model.bill.lines || []
                        delegate: Row {
                            required property var modelData
                            required property int index
                            width: billColumn.width
                            spacing: 8
                            AppText {
                                width: parent.width - 8 - lineAmount.width
                                color: Theme.muted
                                wrapMode: Text.NoWrap
                                text: page.directionMark + modelData.day.substring(8) + " " + page.shiftText(modelData.shift)
                                      + " · " + (modelData.skipped ? qsTr("آج نہیں")
                                      : modelData.quantityText + " × " + (modelData.rateText || qsTr("ریٹ نہیں")))
                            }
                            AppText {
                                id: lineAmount
                                objectName: "milkBillLineAmount" + index
                                font.family: modelData.amountText ? Theme.latinFont : Theme.font
                                color: modelData.amountText || modelData.skipped ? Theme.ink : Theme.bad
                                wrapMode: Text.NoWrap
                                text: modelData.skipped ? "" : (modelData.amountText || qsTr("ریٹ نہیں"))
                            }
                        }
                    }
                    AppText {
                        objectName: "milkBillQuantity"
                        topPadding: 6
                        width: parent.width
                        bold: true
                        text: qsTr("کل مقدار") + ": " + (page.model.bill.quantityText || "")
                    }
                    AppText {
                        objectName: "milkBillAmount"
                        width: parent.width
                        bold: true
                        text: qsTr("کل رقم") + ": Rs " + (page.model.bill.amountText || "")
                    }
                    AppText {
                        objectName: "milkBillNoRate"
                        visible: (page.model.bill.noRate || 0) > 0
                        width: parent.width
                        color: Theme.bad
                        scale: 0.85
                        text: qsTr("بغیر ریٹ کے دن رقم میں شامل نہیں") + ": " + (page.model.bill.noRate || 0)
                    }
                }
            }
        }
    }
}
