import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quendrix

// One bill line: name, quantity, price and discount fields, the live line total, remove.
RowLayout {
    id: line
    property int row
    property string name
    property string quantity
    property string unitPrice
    property string discount
    property string lineTotal

    spacing: 8

    AppText {
        Layout.fillWidth: true
        text: line.name
        elide: Text.ElideRight
        maximumLineCount: 2
    }
    TillNumberField {
        objectName: "tillQty" + line.row
        Layout.preferredWidth: 72
        text: line.quantity
        onTextEdited: App.till.setLineQuantity(line.row, text)
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: App.help.tip(qsTr("تعداد"), "quantity")
    }
    TillNumberField {
        objectName: "tillPrice" + line.row
        Layout.preferredWidth: 92
        text: line.unitPrice
        onTextEdited: App.till.setLinePrice(line.row, text)
        ToolTip.visible: hovered
        ToolTip.delay: 500
        ToolTip.text: App.help.tip(qsTr("قیمت"), "price")
    }
    TillNumberField {
        objectName: "tillDiscount" + line.row
        Layout.preferredWidth: 80
        text: line.discount
        onTextEdited: App.till.setLineDiscount(line.row, text)
    }
    AppText {
        objectName: "tillLineTotal" + line.row
        Layout.preferredWidth: 92
        text: line.lineTotal
        font.family: Theme.latinFont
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
        textColor: Theme.bad
        tooltip: App.help.tip(qsTr("چنی ہوئی چیز ہٹائیں"), "remove")
        onClicked: App.till.removeLine(line.row)
    }
}
