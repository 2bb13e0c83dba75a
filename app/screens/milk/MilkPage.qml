import QtQuick
import QtQuick.Controls
import Quendrix

// The milk round: the day bar with route and shift selectors, the houses and total,
// one row per due subscription, and the note that the list works offline.
AppCard {
    id: page
    objectName: "MilkPage"
    // The bar's day field and selectors grow from 140 pixels and wrap below that.
    // The page's popups, by name for tests (a popup is not an item of the window).
    readonly property alias deliverAllPrompt: deliverAllPrompt
    readonly property alias datePicker: datePicker
    readonly property real fieldWidth: Math.max(140, (content.width - 2 * 36 - 4 * 8) / 3)

    Column {
        id: content
        width: parent.width

        Flow {
            id: bar
            objectName: "milkBar"
            width: parent.width
            spacing: 8
            bottomPadding: 10

            MilkIconChip {
                objectName: "milkPrevDay"
                iconName: "up"
                // Towards the start side: left in English, right in Urdu.
                iconRotation: Theme.rtl ? 90 : -90
                tooltip: qsTr("پچھلا دن")
                onClicked: App.models.milk.shiftDay(-1)
            }
            TextField {
                id: dayField
                objectName: "milkDay"
                width: page.fieldWidth
                height: 42
                LayoutMirroring.enabled: false
                font.family: Theme.latinFont
                font.pixelSize: Theme.base
                color: Theme.ink
                horizontalAlignment: TextInput.AlignHCenter
                inputMethodHints: Qt.ImhDate
                validator: RegularExpressionValidator { regularExpression: /[0-9]{0,4}(-[0-9]{0,2}(-[0-9]{0,2})?)?/ }
                selectByMouse: true
                Component.onCompleted: text = App.models.milk.day
                onTextEdited: App.models.milk.day = text
                background: Rectangle {
                    radius: 11
                    color: Theme.soft
                    border.width: 1
                    border.color: dayField.activeFocus ? Theme.p1 : Theme.line
                }
                Connections {
                    target: App.models.milk
                    // While a date is being typed the day is empty; keep the half-typed text.
                    function onDayChanged() {
                        if (!dayField.activeFocus || App.models.milk.day.length > 0) dayField.text = App.models.milk.day
                    }
                }
            }
            MilkIconChip {
                objectName: "milkNextDay"
                iconName: "up"
                iconRotation: Theme.rtl ? -90 : 90
                tooltip: qsTr("اگلا دن")
                onClicked: App.models.milk.shiftDay(1)
            }
            MilkIconChip {
                id: calendarChip
                objectName: "milkCalendar"
                iconName: "calendar"
                tooltip: qsTr("تاریخ چنیں")
                onClicked: datePicker.open()
                MilkDatePicker {
                    id: datePicker
                    objectName: "milkDatePicker"
                    y: calendarChip.height + 4
                    day: App.models.milk.day
                    onChosen: d => App.models.milk.day = d
                }
            }
            AppButton {
                objectName: "milkTomorrow"
                chip: true
                height: 36
                text: qsTr("آنے والا کل")
                onClicked: App.models.milk.showTomorrow()
            }
            MilkSelect {
                objectName: "milkRoute"
                width: Math.min(content.width, Math.max(page.fieldWidth, naturalWidth))
                model: [{ value: "", label: qsTr("سب روٹ") }].concat(
                           App.models.milk.routes.map(r => ({ value: r.id, label: r.name })))
                value: App.models.milk.routeFilter
                onChosen: v => App.models.milk.routeFilter = v
            }
            MilkSelect {
                objectName: "milkShift"
                width: Math.min(content.width, Math.max(page.fieldWidth, naturalWidth))
                model: [{ value: "", label: qsTr("صبح اور شام") },
                        { value: "morning", label: qsTr("صبح") },
                        { value: "evening", label: qsTr("شام") }]
                value: App.models.milk.shiftFilter
                onChosen: v => App.models.milk.shiftFilter = v
            }
        }

        Flow {
            objectName: "milkSum"
            width: parent.width
            spacing: 16
            topPadding: 6
            bottomPadding: 12
            Row {
                spacing: 6
                Icon { name: "home"; size: 16; color: Theme.muted; anchors.verticalCenter: parent.verticalCenter }
                AppText { text: qsTr("گھر") + ": "; color: Theme.muted; wrapMode: Text.NoWrap }
                AppText {
                    objectName: "milkHouses"
                    text: App.models.milk.houses
                    bold: true
                    font.family: Theme.latinFont
                    wrapMode: Text.NoWrap
                }
            }
            Row {
                spacing: 6
                Icon { name: "truck"; size: 16; color: Theme.muted; anchors.verticalCenter: parent.verticalCenter }
                AppText { text: qsTr("کل مقدار") + ": "; color: Theme.muted; wrapMode: Text.NoWrap }
                AppText {
                    objectName: "milkTotal"
                    text: App.models.milk.totalText
                    bold: true
                    font.family: Theme.latinFont
                    LayoutMirroring.enabled: false
                    wrapMode: Text.NoWrap
                }
            }
        }

        Flow {
            objectName: "milkActions"
            width: parent.width
            spacing: 8
            bottomPadding: 12
            AppText {
                objectName: "milkLeft"
                height: 36
                verticalAlignment: Text.AlignVCenter
                bold: true
                wrapMode: Text.NoWrap
                text: qsTr("%1 میں سے %2 باقی").arg(App.models.milk.roundCount).arg(App.models.milk.leftCount)
            }
            AppButton {
                objectName: "milkOnlyLeft"
                chip: true
                on: App.models.milk.onlyLeft
                iconName: App.models.milk.onlyLeft ? "check" : ""
                text: qsTr("صرف باقی")
                onClicked: App.models.milk.onlyLeft = !App.models.milk.onlyLeft
            }
            AppButton {
                objectName: "milkDeliverAll"
                chip: true
                iconName: "truck"
                enabled: App.models.milk.leftCount > 0
                text: qsTr("سب معمول کے مطابق")
                onClicked: deliverAllPrompt.open()
            }
            AppButton {
                objectName: "milkRouteSheet"
                chip: true
                iconName: "print"
                text: qsTr("روٹ شیٹ")
                onClicked: App.models.milk.printRouteSheet()
            }
            AppButton {
                objectName: "milkRouteSheetPdf"
                chip: true
                iconName: "doc"
                text: qsTr("پی ڈی ایف")
                onClicked: App.models.milk.saveRouteSheetPdf()
            }
            AppButton {
                objectName: "milkMonthBills"
                chip: true
                iconName: "list"
                text: qsTr("ماہانہ بل")
                onClicked: App.navigate("milkbills")
            }
        }

        TillConfirm {
            id: deliverAllPrompt
            objectName: "milkDeliverAllPrompt"
            message: qsTr("%1 باقی گھروں کی معمول کی مقدار محفوظ ہو گی۔").arg(App.models.milk.leftCount)
            confirmText: qsTr("ہاں، سب محفوظ کریں")
            onConfirmed: App.models.milk.deliverAll()
        }

        Column {
            objectName: "milkList"
            visible: App.models.milk.rows.count > 0
            width: parent.width
            spacing: 8
            Repeater {
                model: App.models.milk.rows
                delegate: MilkRow {
                    width: content.width
                    // Rows already saved step aside while only the rows left are shown.
                    visible: !App.models.milk.onlyLeft || status === "due"
                }
            }
        }

        Column {
            objectName: "milkEmpty"
            visible: App.models.milk.rows.count === 0
            width: parent.width
            spacing: 8
            topPadding: 18
            bottomPadding: 18
            Icon {
                name: "truck"
                size: 46
                color: Theme.alpha(Theme.p1, 0.7)
                anchors.horizontalCenter: parent.horizontalCenter
            }
            AppText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                bold: true
                color: Theme.muted
                text: qsTr("اس دن کسی گاہک کا دودھ نہیں۔ نئے گاہک مکمل پینل میں جوڑیں، پھر سنک کریں۔")
            }
        }

        Row {
            objectName: "milkFootnote"
            width: parent.width
            spacing: 6
            topPadding: 12
            Icon { name: "info"; size: 14; color: Theme.muted; anchors.verticalCenter: parent.verticalCenter }
            AppText {
                width: parent.width - 20
                color: Theme.muted
                scale: 0.8
                text: qsTr("یہ فہرست بغیر انٹرنیٹ بھی چلتی ہے۔ تبدیلی سنک پر ویب سائٹ پر چلی جاتی ہے۔")
            }
        }
    }
}
