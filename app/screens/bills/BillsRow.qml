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
    property string openName: "billOpen"
    property bool isReturn: false
    signal printClicked()
    signal openClicked()

    implicitHeight: layout.implicitHeight + 16
    // Fixed shares of the row, so the columns line up under their headings whatever
    // each cell's text is.
    readonly property real cellsWidth: Math.max(0, layout.width - printCell.width - openCell.width
                                                - 5 * layout.spacing)
    function share(parts) { return cellsWidth * parts / 14 }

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

        ColumnLayout {
            Layout.preferredWidth: row.share(3)
            Layout.maximumWidth: row.share(3)
            Layout.alignment: Qt.AlignVCenter
            spacing: 0
        AppText {
            objectName: "billNumber"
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
            objectName: "billReturnMark"
            visible: row.isReturn && !row.heading
            Layout.fillWidth: true
            text: qsTr("واپسی")
            color: Theme.amberText
            bold: true
            scale: 0.8
        }
        }
        AppText {
            objectName: "billTime"
            horizontalAlignment: Text.AlignLeft
            Layout.preferredWidth: row.share(5)
            Layout.alignment: Qt.AlignBaseline
            text: row.time
            color: Theme.muted
            bold: row.heading
            scale: 0.85
        }
        AppText {
            objectName: "billTotal"
            // Amounts and their headings at the cell's end side, in figures of one width.
            horizontalAlignment: Text.AlignRight
            font.family: row.heading ? Theme.font : Theme.numberFont
            Layout.preferredWidth: row.share(3)
            Layout.alignment: Qt.AlignBaseline
            text: row.total
            bold: true
            color: row.heading ? Theme.muted : Theme.ink
            scale: row.heading ? 0.85 : 1
        }
        AppText {
            objectName: "billDue"
            horizontalAlignment: Text.AlignRight
            font.family: row.heading ? Theme.font : Theme.numberFont
            Layout.preferredWidth: row.share(3)
            Layout.alignment: Qt.AlignBaseline
            text: row.due
            color: row.heading ? Theme.muted : (row.dueNonZero ? Theme.badText : Theme.ink)
            bold: row.heading
            scale: row.heading ? 0.85 : 1
        }
        Item {
            id: openCell
            Layout.preferredWidth: openButton.implicitWidth
            Layout.preferredHeight: openButton.implicitHeight
            AppButton {
                id: openButton
                objectName: row.openName
                opacity: row.heading ? 0 : 1
                enabled: !row.heading
                chip: true
                iconName: "list"
                iconOnly: true
                tooltip: qsTr("بل کھولیں")
                onClicked: row.openClicked()
            }
        }
        Item {
            id: printCell
            Layout.preferredWidth: printButton.implicitWidth
            Layout.preferredHeight: printButton.implicitHeight
            AppButton {
                id: printButton
                objectName: "billPrint"
                // Kept laid out in the heading (only unseen), so its column has the same width.
                opacity: row.heading ? 0 : 1
                enabled: !row.heading
                chip: true
                iconName: "print"
                text: qsTr("پرنٹ")
                // The label goes only where five columns leave no room for it.
                hideLabel: row.width < 520
                tooltip: qsTr("پرنٹ")
                onClicked: row.printClicked()
            }
        }
    }
}
