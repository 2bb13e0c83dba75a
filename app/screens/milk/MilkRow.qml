import QtQuick
import QtQuick.Controls
import Quendrix

// One customer of the round: place, name with product and shift, the quantity field and
// the actions. Skipped rows are faded with a dashed border; delivered rows amber-edged.
Rectangle {
    id: item
    required property int index
    required property int position
    required property string rowId
    required property string customer
    required property string tel
    required property string address
    required property string shift
    required property string product
    required property string status
    required property real usual
    required property string usualText
    required property string quantityText
    // The typed text is no quantity: the field is marked, says so, and its Save is off.
    required property bool quantityRefused
    required property bool quantityChanged
    required property string route

    // Mixed-script lines read in the language's direction, whatever script starts them.
    readonly property string directionMark: Theme.rtl ? "\u200f" : "\u200e"

    readonly property bool skipped: status === "skipped"
    readonly property bool delivered: status === "delivered"

    objectName: "milkRow" + index
    implicitHeight: parts.height + 20
    radius: 16
    color: Theme.soft
    border.width: skipped ? 0 : 1
    border.color: delivered || quantityChanged ? "#f59e0b" : Theme.line
    opacity: skipped ? 0.6 : 1

    MilkDashedFrame {
        anchors.fill: parent
        visible: item.skipped
        radius: item.radius
    }

    Flow {
        id: parts
        x: 12
        y: 10
        width: item.width - 24
        spacing: 10

        MilkBadge {
            number: item.position
        }

        Column {
            id: who
            objectName: "milkWho" + item.index
            width: Math.max(150, parts.width - 30 - qtyBox.width - actions.width - 3 * parts.spacing)
            spacing: 2
            AppText {
                objectName: "milkName" + item.index
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFor(item.customer)
                text: item.customer
                bold: true
            }
            AppText {
                objectName: "milkLine" + item.index
                // The line as read, without the direction mark.
                readonly property string line: item.product + " · "
                    + (item.shift === "evening" ? qsTr("شام") : qsTr("صبح"))
                    + (item.route.length > 0 ? " · " + item.route : "")
                    + (item.skipped ? " · " + qsTr("آج نہیں")
                                    : item.delivered ? " · " + qsTr("معمول") + " " + item.usualText
                                                     : "")
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFor(item.product)
                color: Theme.muted
                scale: 0.85
                text: item.directionMark + line
            }
            AppText {
                objectName: "milkState" + item.index
                // In words, not only by the border: typed but not saved, or saved.
                visible: text.length > 0 && !item.quantityRefused
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                color: item.quantityChanged ? Theme.amberText : Theme.okText
                bold: item.quantityChanged
                scale: 0.85
                text: item.quantityChanged ? qsTr("ابھی محفوظ نہیں ہوا")
                                           : item.status !== "due" ? qsTr("محفوظ ہو گیا") : ""
            }
            AppText {
                objectName: "milkQtyMark" + item.index
                visible: item.quantityRefused
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                color: Theme.badText
                scale: 0.85
                text: qsTr("مقدار درست لکھیں")
            }
            AppText {
                visible: item.address.length > 0
                width: parent.width
                horizontalAlignment: Text.AlignLeft
                font.family: Theme.fontFor(item.address)
                color: Theme.muted
                scale: 0.8
                text: item.directionMark + item.address
            }
        }

        // The quantity with its visible quarter steps; the arrows keys step it too.
        Row {
            id: qtyBox
            spacing: 4
            LayoutMirroring.enabled: false
            MilkIconChip {
                objectName: "milkLess" + item.index
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 30
                implicitHeight: 30
                iconName: "minus"
                iconSize: 14
                tooltip: qsTr("مقدار گھٹائیں")
                focusPolicy: Qt.NoFocus
                onClicked: App.models.milk.stepQuantity(item.index, -1)
            }
            TextField {
                id: qty
                objectName: "milkQty" + item.index
                width: 84
                text: item.quantityText
                LayoutMirroring.enabled: false
                horizontalAlignment: TextInput.AlignHCenter
                font.family: Theme.fontFor(text, Theme.latinFont)
                font.pixelSize: Math.round(Theme.base * 1.1)
                font.weight: Font.ExtraBold
                color: Theme.ink
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                selectByMouse: true
                topPadding: 9
                bottomPadding: 9
                // As tall with Urdu digits (in the taller Urdu font) as with Latin ones.
                implicitHeight: Math.ceil(qtyLatinLine.height) + topPadding + bottomPadding
                FontMetrics {
                    id: qtyLatinLine
                    font.family: Theme.latinFont
                    font.pixelSize: qty.font.pixelSize
                    font.weight: Font.ExtraBold
                }
                onTextEdited: App.models.milk.setQuantityText(item.index, text)
                onAccepted: App.models.milk.saveRow(item.index)
                Keys.onUpPressed: App.models.milk.stepQuantity(item.index, 1)
                Keys.onDownPressed: App.models.milk.stepQuantity(item.index, -1)
                background: Rectangle {
                    radius: 11
                    color: Theme.card
                    border.width: item.quantityRefused ? 2 : 1
                    border.color: item.quantityRefused ? Theme.bad
                                                       : qty.activeFocus ? Theme.p1 : Theme.line
                }
            }
            MilkIconChip {
                objectName: "milkMore" + item.index
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 30
                implicitHeight: 30
                iconName: "plus"
                iconSize: 14
                tooltip: qsTr("مقدار بڑھائیں")
                focusPolicy: Qt.NoFocus
                onClicked: App.models.milk.stepQuantity(item.index, 1)
            }
        }

        Flow {
            id: actions
            spacing: 6
            // As wide as the chips in one line, and wrapping them when the row is narrower.
            readonly property real naturalWidth: {
                let w = 0
                let n = 0
                for (const chip of [saveChip, notTodayChip, usualChip, callChip]) {
                    if (!chip.visible) continue
                    w += chip.implicitWidth
                    ++n
                }
                return w + Math.max(0, n - 1) * spacing
            }
            width: Math.min(parts.width, naturalWidth)
            AppButton {
                id: saveChip
                objectName: "milkSave" + item.index
                chip: true
                iconName: "check"
                iconSize: 16
                text: qsTr("محفوظ")
                enabled: !item.quantityRefused
                onClicked: App.models.milk.saveRow(item.index)
            }
            AppButton {
                id: notTodayChip
                objectName: "milkNotToday" + item.index
                visible: !item.skipped
                chip: true
                text: qsTr("آج نہیں")
                onClicked: App.models.milk.saveRowWith(item.index, 0)
            }
            AppButton {
                id: usualChip
                objectName: "milkUsual" + item.index
                visible: item.status !== "due"
                chip: true
                text: qsTr("معمول")
                onClicked: App.models.milk.saveRowWith(item.index, item.usual)
            }
            AppButton {
                id: callChip
                objectName: "milkCall" + item.index
                visible: item.tel.length > 0
                chip: true
                iconOnly: true
                iconName: "user"
                iconSize: 16
                tooltip: item.tel.substring(4)
                onClicked: Qt.openUrlExternally(item.tel)
            }
        }
    }
}
