import QtQuick
import Quendrix

// A centred column of muted text with its icon in the first accent.
Column {
    id: empty
    property string icon
    property string title
    property string detail
    spacing: 6
    topPadding: 40
    bottomPadding: 40
    leftPadding: 10
    rightPadding: 10
    Icon {
        visible: empty.icon.length > 0
        name: empty.icon
        size: 34
        color: Theme.alpha(Theme.p1, 0.7)
        anchors.horizontalCenter: parent.horizontalCenter
    }
    AppText {
        text: empty.title
        color: Theme.muted
        bold: true
        horizontalAlignment: Text.AlignHCenter
        width: empty.width - 20
    }
    AppText {
        visible: text.length > 0
        text: empty.detail
        color: Theme.muted
        scale: 0.9
        horizontalAlignment: Text.AlignHCenter
        width: empty.width - 20
    }
}
