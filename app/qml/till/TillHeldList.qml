import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quendrix

// The bills put aside: time, lines and total of each, a press brings one back.
Popup {
    id: list
    required property var till

    parent: Overlay.overlay
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: Math.round((parent.width - width) / 2)
    y: Math.round((parent.height - height) / 4)
    width: Math.min(520, parent.width - 32)
    padding: 20
    onOpened: if (rows.count > 0) rows.itemAt(0).forceActiveFocus()

    Overlay.modal: Rectangle {
        color: Theme.alpha("#020617", Theme.dark ? 0.6 : 0.35)
    }

    background: Rectangle {
        radius: 20
        color: Theme.card
        border.width: 1
        border.color: Theme.line
    }

    contentItem: Column {
        spacing: 10
        LayoutMirroring.enabled: Theme.rtl
        LayoutMirroring.childrenInherit: true
        AppText {
            text: qsTr("رکے ہوئے بل")
            bold: true
        }
        AppText {
            objectName: "tillHeldEmpty"
            visible: list.till.heldCount === 0
            text: qsTr("کوئی رکا ہوا بل نہیں")
            color: Theme.muted
        }
        Repeater {
            id: rows
            model: list.till.heldBills
            delegate: AppButton {
                required property var modelData
                required property int index
                objectName: "tillHeld" + index
                width: parent ? parent.width : 0
                iconName: "list"
                // Each part isolated, so digits of one never run into the next in Urdu.
                text: "\u2068" + modelData.time + "\u2069  ·  \u2068"
                      + (Number(modelData.lines) === 1 ? qsTr("%1 چیز") : qsTr("%1 چیزیں")).arg(modelData.lines)
                      + "\u2069  ·  \u2068" + modelData.total + "\u2069"
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: {
                    list.close()
                    list.till.recallBill(index)
                }
            }
        }
        AppButton {
            objectName: "tillHeldClose"
            text: "×"
            onClicked: list.close()
        }
    }
}
