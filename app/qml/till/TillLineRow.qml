import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quendrix

// One bill line: name, quantity, price and discount fields, the live line total, remove.
// Under the name, what the bill marks: a field it cannot read, or a line at 0.
RowLayout {
    id: line
    property int row
    property string name
    property string quantity
    property string unitPrice
    property string discount
    property string lineTotal
    property bool quantityRefused
    property bool unitPriceRefused
    property bool discountRefused
    property bool zero
    // The columns' widths, as the table's headings have them.
    property real qtyWidth: 72
    property real priceWidth: 92
    property real discountWidth: 80
    property real totalWidth: 92
    readonly property bool refused: quantityRefused || unitPriceRefused || discountRefused

    spacing: 8

    Column {
        Layout.fillWidth: true
        spacing: 2
        AppText {
            width: parent.width
            text: line.name
            elide: Text.ElideRight
            maximumLineCount: 2
        }
        AppText {
            objectName: "tillLineMark" + line.row
            visible: line.refused || line.zero
            width: parent.width
            text: line.refused ? qsTr("نمبر درست لکھیں") : qsTr("تعداد یا قیمت صفر ہے")
            color: line.refused ? Theme.badText : Theme.amberText
            scale: 0.8
        }
    }
    TillNumberField {
        objectName: "tillQty" + line.row
        Layout.preferredWidth: line.qtyWidth
        text: line.quantity
        refused: line.quantityRefused
        onTextEdited: App.till.setLineQuantity(line.row, text)
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: App.help.tip(qsTr("تعداد"), "quantity")
    }
    TillNumberField {
        objectName: "tillPrice" + line.row
        Layout.preferredWidth: line.priceWidth
        text: line.unitPrice
        refused: line.unitPriceRefused
        onTextEdited: App.till.setLinePrice(line.row, text)
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: App.help.tip(qsTr("قیمت"), "price")
    }
    TillNumberField {
        objectName: "tillDiscount" + line.row
        Layout.preferredWidth: line.discountWidth
        text: line.discount
        refused: line.discountRefused
        onTextEdited: App.till.setLineDiscount(line.row, text)
    }
    AppText {
        objectName: "tillLineTotal" + line.row
        Layout.preferredWidth: line.totalWidth
        text: line.lineTotal
        elide: Text.ElideLeft
        font.family: Theme.numberFont
        bold: true
        wrapMode: Text.NoWrap
        horizontalAlignment: Text.AlignRight
    }
    AppButton {
        objectName: "tillRemove" + line.row
        Layout.preferredWidth: 36
        iconName: "trash"
        iconOnly: true
        chip: true
        textColor: Theme.badText
        tooltip: App.help.tip(qsTr("چنی ہوئی چیز ہٹائیں"), "remove")
        onClicked: App.till.removeLine(line.row)
    }
}
