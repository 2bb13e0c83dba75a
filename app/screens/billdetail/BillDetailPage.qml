import QtQuick
import QtQuick.Layouts
import Quendrix

// One stored bill: kind, time, customer and money, its lines and payments, a reprint, and
// taking goods back (quantities per line, the refund's way, then one press to record it).
Item {
    id: page
    objectName: "BillDetailPage"
    implicitHeight: card.implicitHeight + 8

    readonly property var bill: App.models.billdetail

    AppCard {
        id: card
        width: page.width

        ColumnLayout {
            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                AppButton {
                    objectName: "billDetailBack"
                    chip: true
                    text: qsTr("پیچھے")
                    onClicked: App.navigate("bills")
                }
                AppText {
                    objectName: "billDetailNumber"
                    Layout.fillWidth: true
                    text: page.bill.number
                    bold: true
                    font.family: Theme.latinFont
                    LayoutMirroring.enabled: false
                    horizontalAlignment: Theme.rtl ? Text.AlignRight : Text.AlignLeft
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                }
                Pill {
                    objectName: "billDetailKind"
                    text: page.bill.kind
                }
                AppButton {
                    objectName: "billDetailPrint"
                    chip: true
                    iconName: "print"
                    text: qsTr("پرنٹ")
                    onClicked: page.bill.reprint()
                }
            }

            GridLayout {
                Layout.fillWidth: true
                columns: Theme.narrow ? 2 : 4
                columnSpacing: 14
                rowSpacing: 6
                AppText { text: qsTr("وقت"); color: Theme.muted }
                AppText { objectName: "billDetailTime"; text: page.bill.time; Layout.fillWidth: true }
                AppText { text: qsTr("گاہک"); color: Theme.muted }
                AppText { objectName: "billDetailCustomer"; text: page.bill.customer; Layout.fillWidth: true }
                AppText { text: qsTr("کل"); color: Theme.muted }
                AppText { objectName: "billDetailTotal"; text: page.bill.total; bold: true; font.family: Theme.latinFont }
                AppText {
                    text: page.bill.isReturn ? qsTr("ادھار میں واپسی") : qsTr("ادھار")
                    color: Theme.muted
                }
                AppText { objectName: "billDetailDue"; text: page.bill.due; font.family: Theme.latinFont }
                AppText {
                    visible: page.bill.customerCredit.length > 0
                    text: qsTr("گاہک کا کل ادھار")
                    color: Theme.muted
                }
                AppText {
                    objectName: "billDetailCredit"
                    visible: page.bill.customerCredit.length > 0
                    text: page.bill.customerCredit
                    font.family: Theme.latinFont
                }
            }
            AppText {
                objectName: "billDetailNote"
                visible: page.bill.note.length > 0
                Layout.fillWidth: true
                text: page.bill.note
                color: Theme.muted
            }

            // lines, each with what may still come back
            Repeater {
                objectName: "billDetailLines"
                model: page.bill.lines
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    spacing: 10
                    AppText {
                        Layout.fillWidth: true
                        text: modelData.name
                        elide: Text.ElideRight
                        wrapMode: Text.NoWrap
                    }
                    AppText {
                        text: modelData.quantity + " × " + modelData.price
                        font.family: Theme.latinFont
                        LayoutMirroring.enabled: false
                        wrapMode: Text.NoWrap
                    }
                    AppText {
                        text: modelData.total
                        bold: true
                        font.family: Theme.latinFont
                        wrapMode: Text.NoWrap
                    }
                    AppText {
                        visible: page.bill.canReturn
                        text: qsTr("باقی") + " " + modelData.returnable
                        color: Theme.muted
                        wrapMode: Text.NoWrap
                    }
                    TillNumberField {
                        objectName: "billReturnQty" + index
                        visible: page.bill.canReturn
                        Layout.preferredWidth: 90
                        placeholderText: "0"
                        text: modelData.returnQuantity
                        refused: page.bill.returnRefused[index] === true
                        onTextEdited: page.bill.setReturnQuantity(index, text)
                        Keys.onReturnPressed: if (returnButton.enabled) returnButton.clicked()
                    }
                }
            }

            AppText { text: qsTr("ادائیگیاں"); color: Theme.muted }
            AppText {
                visible: page.bill.payments.length === 0
                text: qsTr("کوئی ادائیگی نہیں")
            }
            Repeater {
                model: page.bill.payments
                delegate: RowLayout {
                    required property var modelData
                    required property int index
                    objectName: "billPayment" + index
                    Layout.fillWidth: true
                    spacing: 10
                    AppText {
                        text: modelData.number
                        font.family: Theme.latinFont
                        LayoutMirroring.enabled: false
                        wrapMode: Text.NoWrap
                    }
                    AppText { Layout.fillWidth: true; text: modelData.method }
                    AppText {
                        text: modelData.amount
                        bold: true
                        font.family: Theme.latinFont
                        wrapMode: Text.NoWrap
                    }
                }
            }

            // taking back
            RowLayout {
                visible: page.bill.canReturn
                Layout.fillWidth: true
                spacing: 10
                AppText { text: qsTr("رقم کیسے واپس"); color: Theme.muted; wrapMode: Text.NoWrap }
                TillPicker {
                    objectName: "billRefund"
                    Layout.fillWidth: true
                    model: page.bill.refundChoices.map(c => c.name)
                    currentIndex: page.bill.refundIndex
                    onActivated: function (i) { page.bill.refundIndex = i }
                }
                AppText {
                    objectName: "billReturnTotal"
                    visible: page.bill.returnTotal.length > 0
                    text: qsTr("واپسی کی رقم") + ": " + page.bill.returnTotal
                    bold: true
                    wrapMode: Text.NoWrap
                }
            }
            AppText {
                objectName: "billReturnRefusal"
                visible: page.bill.returnRefusal.length > 0
                Layout.fillWidth: true
                text: page.bill.returnRefusal
                color: Theme.bad
                bold: true
            }
            AppButton {
                id: returnButton
                objectName: "billReturn"
                visible: page.bill.canReturn
                Layout.fillWidth: true
                big: true
                primary: true
                iconName: "check"
                text: qsTr("واپسی ریکارڈ کریں")
                enabled: page.bill.returnTotal.length > 0 && page.bill.returnRefusal.length === 0
                onClicked: page.bill.recordReturn()
            }
        }
    }
}
