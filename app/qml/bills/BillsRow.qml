import QtQuick
import QtQuick.Layouts
import Quendrix

// One line of the bills table: number, time, total, credit and the print button; with
// `heading` the column titles.
Item {
    id: row
    property bool heading: false
    property string number
    property string time
    property string total
    property string due
    property bool dueNonZero: false
    signal printClicked()

    implicitHeight: layout.implicitHeight + 16

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.line
    }

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 10

        AppText {
            objectName: "billNumber"
            Layout.preferredWidth: 3
            Layout.fillWidth: true
            text: row.number
            color: row.heading ? Theme.muted : Theme.ink
            bold: row.heading
            scale: row.heading ? 0.85 : 1
            // Document numbers are Latin text, read left to right in both languages; the
            // cell still sits at the start side of the row.
            horizontalAlignment: Text.AlignLeft
            font.family: row.heading ? Theme.font : Theme.latinFont
        }
        AppText {
            objectName: "billTime"
            horizontalAlignment: Text.AlignLeft
            Layout.preferredWidth: 5
            Layout.fillWidth: true
            text: row.time
            color: Theme.muted
            bold: row.heading
            scale: 0.85
        }
        AppText {
            objectName: "billTotal"
            horizontalAlignment: Text.AlignLeft
            Layout.preferredWidth: 3
            Layout.fillWidth: true
            text: row.total
            bold: true
            color: row.heading ? Theme.muted : Theme.ink
            scale: row.heading ? 0.85 : 1
        }
        AppText {
            objectName: "billDue"
            horizontalAlignment: Text.AlignLeft
            Layout.preferredWidth: 3
            Layout.fillWidth: true
            text: row.due
            color: row.heading ? Theme.muted : (row.dueNonZero ? Theme.bad : Theme.ink)
            bold: row.heading
            scale: row.heading ? 0.85 : 1
        }
        Item {
            Layout.preferredWidth: printButton.implicitWidth
            Layout.preferredHeight: printButton.implicitHeight
            AppButton {
                id: printButton
                objectName: "billPrint"
                visible: !row.heading
                chip: true
                iconName: "print"
                text: qsTr("پرنٹ")
                hideLabel: Theme.narrow
                tooltip: qsTr("پرنٹ")
                onClicked: row.printClicked()
            }
        }
    }
}
