import QtQuick
import QtQuick.Controls
import Quendrix

// The customer picker: shows the chosen customer; typing part of a name or a phone number
// lists the customers that match (the till decides which), Up and Down move through them,
// Enter or a click chooses, Escape leaves the choice as it was. Entry 0 is the walk-in
// customer. The focus stays in the field while the list is open, so a scan still reaches
// the bill.
TextField {
    id: picker
    // The shown label of every choice, by index (0 the walk-in customer).
    property var labels: []
    property int currentIndex: 0
    readonly property string currentText: labels[currentIndex] !== undefined ? labels[currentIndex] : ""
    // What the cashier has typed since the field took the focus ("" lists everyone).
    property string typed: ""
    property int highlightedIndex: 0
    readonly property var matches: list.visible ? App.till.customerMatches(typed) : []
    signal activated(int index)
    // The choice is made or left: the cashier goes back to the search box.
    signal finished()

    function showChoice() {
        typed = ""
        text = currentText
        cursorPosition = 0
    }
    function choose(index) {
        list.close()
        if (index !== currentIndex) activated(index)
        showChoice()
        finished()
    }
    function moveHighlight(step) {
        if (!list.visible) list.open()
        if (matches.length > 0)
            highlightedIndex = Math.max(0, Math.min(matches.length - 1, highlightedIndex + step))
    }

    onCurrentTextChanged: if (!activeFocus) showChoice()
    Component.onCompleted: showChoice()
    onActiveFocusChanged: {
        if (activeFocus) {
            typed = ""
            list.open()
            // Where the current choice stands in the full list, so Down goes on from it.
            highlightedIndex = Math.max(0, matches.findIndex(m => m.index === currentIndex))
            selectAll()
        } else {
            list.close()
            showChoice()
        }
    }
    onTextEdited: {
        typed = text === currentText ? "" : text
        highlightedIndex = 0
        if (!list.visible) list.open()
    }

    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
            moveHighlight(event.key === Qt.Key_Down ? 1 : -1)
            event.accepted = true
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (list.visible && matches.length > 0)
                choose(matches[highlightedIndex].index)
            else
                finished()
            event.accepted = true
        } else if (event.key === Qt.Key_Escape) {
            list.close()
            showChoice()
            finished()
            event.accepted = true
        }
    }

    placeholderText: qsTr("نام یا فون لکھیں")
    placeholderTextColor: Theme.muted
    color: Theme.ink
    font.family: Theme.font
    font.pixelSize: Theme.base
    horizontalAlignment: TextInput.AlignLeft
    selectByMouse: true
    implicitHeight: 42
    leftPadding: 12
    rightPadding: 32
    background: Rectangle {
        radius: 11
        color: Theme.soft
        border.width: 1
        border.color: picker.activeFocus ? Theme.p1 : Theme.line
        // The drop-down mark, as on the other pickers.
        Canvas {
            width: 10
            height: 6
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 14
            property color ink: Theme.muted
            onInkChanged: requestPaint()
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = ink
                ctx.beginPath()
                ctx.moveTo(0, 0)
                ctx.lineTo(width, 0)
                ctx.lineTo(width / 2, height)
                ctx.closePath()
                ctx.fill()
            }
        }
    }

    Popup {
        id: list
        objectName: picker.objectName + "List"
        y: picker.height + 4
        width: picker.width
        padding: 4
        // The field keeps the keyboard: typing goes on filtering the list.
        focus: false
        closePolicy: Popup.CloseOnPressOutsideParent
        background: Rectangle {
            color: Theme.card
            border.color: Theme.line
            radius: 10
        }
        contentItem: ListView {
            id: entries
            // The popup lives in the window's overlay, outside the page's mirroring.
            LayoutMirroring.enabled: Theme.rtl
            LayoutMirroring.childrenInherit: true
            implicitHeight: count === 0 ? 40 : Math.min(contentHeight, 6 * 40)
            clip: true
            model: picker.matches
            currentIndex: picker.highlightedIndex
            onCurrentIndexChanged: positionViewAtIndex(currentIndex, ListView.Contain)
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                objectName: picker.objectName + "Entry" + index
                width: entries.width
                height: 40
                highlighted: index === picker.highlightedIndex
                focusPolicy: Qt.NoFocus
                contentItem: Item {
                    AppText {
                        // A right-to-left mark sets an Urdu line's direction, as the field's is.
                        text: (Theme.rtl ? "\u200f" : "")
                              + (modelData.index === 0 ? picker.labels[0] : modelData.label)
                        anchors.left: parent.left
                        anchors.right: creditText.left
                        anchors.rightMargin: creditText.text ? 8 : 0
                        anchors.verticalCenter: parent.verticalCenter
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    // The customer's credit on bills, at the end side.
                    AppText {
                        id: creditText
                        objectName: picker.objectName + "Credit" + index
                        text: modelData.credit ? qsTr("ادھار") + " " + modelData.credit : ""
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.amberText
                        scale: 0.85
                        width: text ? implicitWidth : 0
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: highlighted ? Theme.hover : "transparent"
                }
                onClicked: picker.choose(modelData.index)
            }
            AppText {
                visible: entries.count === 0
                width: entries.width
                padding: 8
                text: qsTr("کوئی گاہک نہیں ملا")
                color: Theme.muted
            }
        }
    }
}
