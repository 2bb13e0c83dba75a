import QtQuick
import QtQuick.Layouts
import Quendrix

// The setup screen: a card with the side panel and the sign-in form (or the business list).
Item {
    id: page
    objectName: "SetupPage"
    readonly property var setup: App.models.setup
    implicitHeight: card.height + (Theme.narrow ? 10 : 56)

    SoftShadow {
        anchors.fill: card
        radius: card.radius
        filled: card.opacity < 1  // while the card fades in
        strength: 0.018
        spread: 28
        offsetY: 8
    }

    Rectangle {
        id: card
        objectName: "setupCard"
        width: Math.min(page.width, 940)
        x: (page.width - width) / 2
        y: Theme.narrow ? 10 : 28
        height: grid.height
        radius: 26
        color: Theme.card
        border.width: 1
        border.color: Theme.line
        transform: Translate { id: lift }
        Component.onCompleted: riseIn.start()
        RiseIn { id: riseIn; target: card; lift: lift; duration: 500 }

        GridLayout {
            id: grid
            width: parent.width
            columns: Theme.narrow ? 1 : 2
            columnSpacing: 0
            rowSpacing: 0

            SetupSide {
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop
            }

            SetupForm {
                Layout.fillWidth: true
                Layout.preferredWidth: 110
                Layout.alignment: Qt.AlignTop
            }
        }
    }
}
