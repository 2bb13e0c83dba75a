import QtQuick
import QtQuick.Controls
import Quendrix

// A month of days to press for the day field; the field itself still takes a typed date.
Popup {
    id: picker
    // The day shown, YYYY-MM-DD; "" opens on today's month.
    property string day
    signal chosen(string day)

    readonly property date shownDay: day.length === 10 ? new Date(day + "T12:00:00") : new Date()
    property int month: shownDay.getMonth()
    property int year: shownDay.getFullYear()
    onAboutToShow: {
        month = shownDay.getMonth()
        year = shownDay.getFullYear()
    }

    function step(by) {
        const d = new Date(year, month + by, 1, 12)
        month = d.getMonth()
        year = d.getFullYear()
    }
    function pad(n) { return (n < 10 ? "0" : "") + n }

    width: 280
    padding: 10
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        radius: 16
        color: Theme.card
        border.width: 1
        border.color: Theme.line
    }

    contentItem: Column {
        spacing: 6
        LayoutMirroring.enabled: false
        Row {
            width: parent.width
            MilkIconChip {
                objectName: "milkPickerPrev"
                iconName: "up"
                iconRotation: -90
                tooltip: qsTr("پچھلا مہینہ")
                onClicked: picker.step(-1)
            }
            AppText {
                width: parent.width - 72
                height: 36
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.family: Theme.latinFont
                bold: true
                text: picker.year + "-" + picker.pad(picker.month + 1)
            }
            MilkIconChip {
                objectName: "milkPickerNext"
                iconName: "up"
                iconRotation: 90
                tooltip: qsTr("اگلا مہینہ")
                onClicked: picker.step(1)
            }
        }
        MonthGrid {
            id: grid
            objectName: "milkPickerGrid"
            width: parent.width
            month: picker.month
            year: picker.year
            locale: Qt.locale("en_GB")
            // The model's own year, month and day: no time zone between them and the text.
            delegate: AbstractButton {
                id: cell
                required property var model
                readonly property string dayText: model.year + "-" + picker.pad(model.month + 1) + "-" + picker.pad(model.day)
                objectName: model.month === grid.month ? "milkPickerDay" + model.day : ""
                focusPolicy: Qt.NoFocus
                opacity: model.month === grid.month ? 1 : 0.35
                onClicked: {
                    picker.chosen(dayText)
                    picker.close()
                }
                background: Rectangle {
                    radius: 8
                    color: cell.dayText === picker.day ? Theme.alpha(Theme.p1, 0.2)
                                                       : cell.hovered ? Theme.hover : "transparent"
                }
                contentItem: Text {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.latinFont
                    font.pixelSize: Theme.base
                    font.bold: cell.dayText === picker.day
                    color: Theme.ink
                    text: cell.model.day
                }
            }
        }
    }
}
