import QtQuick
import Quendrix

// The receipt printer's settings: the connection, its address, the paper width, the drawer
// and auto-print, what the receipt shows, with Save, a test print and a drawer test.
AppCard {
    id: page
    objectName: "PrinterPage"
    readonly property var printer: App.models.printer
    readonly property bool direct: printer.direct

    Column {
        width: parent.width
        spacing: 14

        Row {
            width: parent.width
            spacing: 8
            Icon {
                name: "print"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                objectName: "printerHeading"
                text: qsTr("رسید پرنٹر")
                bold: true
                scale: 1.15
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        // Connection.
        Column {
            width: parent.width
            spacing: 8
            AppText {
                width: parent.width
                text: qsTr("کنکشن")
                color: Theme.muted
                scale: 0.9
            }
            PrinterChoice {
                objectName: "printerKinds"
                width: parent.width
                namePrefix: "printerKind_"
                model: page.printer.kinds.map(k => ({ value: k.key, label: qsTr(k.label) }))
                value: page.printer.kind
                onChosen: v => page.printer.kind = v
            }
            Row {
                width: parent.width
                spacing: 6
                Icon {
                    id: hintIcon
                    name: "info"
                    size: 16
                    color: Theme.muted
                }
                AppText {
                    objectName: "printerHint"
                    width: parent.width - hintIcon.width - parent.spacing
                    color: Theme.muted
                    scale: 0.85
                    text: page.direct ? qsTr("رسید اردو سمیت تصویر کی صورت میں سیدھی پرنٹر کو جاتی ہے۔")
                                      : qsTr("رسید سسٹم کے پرنٹ ڈائیلاگ سے چھپتی ہے۔ دراز کے لیے پرنٹر سے سیدھا کنکشن چنیں۔")
                }
            }
        }

        // Where the printer is.
        AppField {
            id: address
            objectName: "printerAddress"
            visible: page.direct
            // At the start side: anchors follow the mirroring, x does not.
            anchors.left: parent.left
            width: Math.min(parent.width, 520)
            ltr: page.printer.kind !== "queue"
            icon: page.printer.kind === "network" ? "wifi" : "print"
            label: page.printer.kind === "network" ? qsTr("پرنٹر کا IP پتا")
                 : page.printer.kind === "device" ? qsTr("ڈیوائس فائل")
                 : qsTr("پرنٹر کا نام")
            placeholder: page.printer.kind === "network" ? "192.168.1.50:9100"
                       : page.printer.kind === "device" ? "/dev/usb/lp0" : "POS-80"
            inputMethodHints: Qt.ImhNoPredictiveText
            Component.onCompleted: text = page.printer.address
            input.onTextEdited: page.printer.address = text
            onAccepted: page.printer.save()
            Connections {
                target: page.printer
                // The form changed from elsewhere (a kind or a found printer was chosen).
                function onFormChanged() {
                    if (address.text !== page.printer.address) address.text = page.printer.address
                }
            }
        }

        Column {
            objectName: "printerChoices"
            visible: page.direct && page.printer.choices.length > 0
            width: parent.width
            spacing: 6
            AppText {
                width: parent.width
                text: qsTr("ملے ہوئے پرنٹر")
                color: Theme.muted
                scale: 0.9
            }
            PrinterChoice {
                width: parent.width
                namePrefix: "printerFound_"
                ltr: true
                model: page.printer.choices.map(c => ({ value: c, label: c }))
                value: page.printer.address
                onChosen: v => page.printer.address = v
            }
        }

        // Paper.
        Column {
            visible: page.direct
            width: parent.width
            spacing: 8
            AppText {
                width: parent.width
                text: qsTr("کاغذ کی چوڑائی")
                color: Theme.muted
                scale: 0.9
            }
            PrinterChoice {
                objectName: "printerPapers"
                width: parent.width
                namePrefix: "printerPaper_"
                model: page.printer.papers.map(p => ({ value: p.dots, label: p.label }))
                value: page.printer.paperDots
                onChosen: v => page.printer.paperDots = v
            }
        }

        Column {
            width: parent.width
            spacing: 4
            PrinterSwitch {
                objectName: "printerDrawer"
                width: parent.width
                enabled: page.direct
                text: qsTr("نقد بل محفوظ ہونے پر دراز کھولیں")
                checked: page.printer.drawer
                onToggled: page.printer.drawer = checked
            }
            PrinterSwitch {
                objectName: "printerAutoPrint"
                width: parent.width
                text: qsTr("بل محفوظ ہوتے ہی رسید پرنٹ کریں")
                checked: page.printer.autoPrint
                onToggled: page.printer.autoPrint = checked
            }
        }

        // What the receipt shows (any connection).
        Column {
            objectName: "receiptOptions"
            width: parent.width
            spacing: 4
            AppText {
                width: parent.width
                text: qsTr("رسید پر کیا چھپے")
                color: Theme.muted
                scale: 0.9
            }
            PrinterSwitch {
                objectName: "receiptDetailed"
                width: parent.width
                text: qsTr("تفصیلی رسید")
                checked: page.printer.detailedReceipt
                onToggled: page.printer.detailedReceipt = checked
            }
            AppText {
                width: parent.width
                // Under the switch's label, past its track.
                leftPadding: Theme.rtl ? 0 : 50
                rightPadding: Theme.rtl ? 50 : 0
                text: qsTr("دکان کا پتا اور فون، گاہک، فی چیز قیمت، ٹیکس، ادائیگی، وصول رقم اور واپسی")
                color: Theme.muted
                scale: 0.85
            }
            PrinterSwitch {
                objectName: "receiptUrduNames"
                width: parent.width
                text: qsTr("چیزوں کے نام اردو میں")
                checked: page.printer.urduItemNames
                onToggled: page.printer.urduItemNames = checked
            }
            AppText {
                width: parent.width
                // Under the switch's label, past its track.
                leftPadding: Theme.rtl ? 0 : 50
                rightPadding: Theme.rtl ? 50 : 0
                text: qsTr("اردو چنی ہو تو بل اور رسید پر چیز کا اردو نام")
                color: Theme.muted
                scale: 0.85
            }
        }

        Flow {
            width: parent.width
            spacing: 8
            AppButton {
                objectName: "printerSave"
                primary: true
                iconName: "check"
                text: qsTr("محفوظ")
                enabled: page.printer.changed
                onClicked: page.printer.save()
            }
            AppButton {
                objectName: "printerTest"
                visible: page.direct
                iconName: page.printer.busy ? "sync" : "print"
                text: qsTr("ٹیسٹ پرنٹ")
                spinning: page.printer.busy
                enabled: !page.printer.busy
                onClicked: page.printer.testPrint()
            }
            AppButton {
                objectName: "printerTestDrawer"
                visible: page.direct
                iconName: "cash"
                text: qsTr("دراز کھولیں")
                enabled: !page.printer.busy
                onClicked: page.printer.testDrawer()
            }
        }

        Row {
            width: parent.width
            spacing: 6
            Icon {
                id: localIcon
                name: "device"
                size: 16
                color: Theme.muted
            }
            AppText {
                width: parent.width - localIcon.width - parent.spacing
                text: qsTr("یہ سیٹنگ صرف اسی کمپیوٹر کی ہے اور سنک نہیں ہوتی۔")
                color: Theme.muted
                scale: 0.8
            }
        }
    }
}
