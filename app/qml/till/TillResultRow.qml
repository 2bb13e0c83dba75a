import QtQuick
import Quendrix

// One search result: the product's first letter, its name (Urdu name in Urdu), the
// variant's name, the price and a plus. A click adds it to the bill; Up and Down in the
// search box move the highlight, and Enter adds the highlighted row.
Rectangle {
    id: row
    property bool highlighted: false
    property string initial
    property string title
    property string variantName
    property string price
    signal picked()

    implicitHeight: 54
    radius: 12
    color: highlighted ? Theme.alpha(Theme.p1, 0.1) : (area.containsMouse ? Theme.hover : "transparent")
    border.width: highlighted ? 1 : 0
    border.color: Theme.alpha(Theme.p1, 0.4)

    // Placed by anchors, not a layout: a row shown again for the next results is placed
    // at once instead of in a layout pass of its own. Start to end: the initial, the
    // names (the rest of the width), the price, the plus.
    Rectangle {
        id: initialBox
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        radius: 10
        color: Theme.alpha(Theme.p1, 0.12)
        AppText {
            anchors.centerIn: parent
            text: row.initial
            color: Theme.accentText
            bold: true
        }
    }
    AppText {
        // One paragraph, so the bidirectional order of an Urdu name and a Latin
        // variant name (or the reverse) comes out right.
        // Each name is isolated in its own direction (first strong letter), so "1 litre"
        // after an Urdu name does not read "litre 1".
        function escaped(t) {
            return "\u2068" + t.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                    + "\u2069"
        }
        anchors.left: initialBox.right
        anchors.leftMargin: 10
        anchors.right: priceText.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.StyledText
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        text: "<b>" + escaped(row.title) + "</b>"
              + (row.variantName.length > 0
                 ? "<font color=\"" + Theme.muted + "\"><small> – "
                   + escaped(row.variantName) + "</small></font>"
                 : "")
    }
    AppText {
        id: priceText
        anchors.right: plusIcon.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        // Whole pixels, so the digits stand where a layout would snap them.
        width: Math.ceil(implicitWidth)
        text: row.price
        font.family: Theme.numberFont
        bold: true
        wrapMode: Text.NoWrap
    }
    Icon {
        id: plusIcon
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        name: "plus"
        size: 18
        color: Theme.p1
    }
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.picked()
    }
}
