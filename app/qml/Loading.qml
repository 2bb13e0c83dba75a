import QtQuick
import Quendrix

// The loading screen: the floating logo, the sliding strip and one line of text. The screen
// is kept once shown; its animations run only while it is on view, or the window would draw
// every frame under the till.
Item {
    id: boot
    implicitHeight: Math.max(Theme.windowHeight * 0.7, content.height)

    Column {
        id: content
        anchors.centerIn: parent
        spacing: 22

        Item {
            width: 64
            height: 64
            anchors.horizontalCenter: parent.horizontalCenter
            Rectangle {
                // A soft glow of the first accent under the logo.
                anchors.centerIn: logo
                width: 76
                height: 76
                radius: 24
                color: Theme.alpha(Theme.p1, 0.18)
                y: logo.y + 6
            }
            Logo {
                id: logo
                objectName: "bootLogo"
                size: 64
                SequentialAnimation on y {
                    running: boot.visible && !Theme.reducedMotion
                    loops: Animation.Infinite
                    NumberAnimation { from: 0; to: -8; duration: 1200; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: -8; to: 0; duration: 1200; easing.type: Easing.InOutQuad }
                }
            }
        }

        Rectangle {
            id: strip
            objectName: "bootBar"
            width: 160
            height: 5
            radius: 9
            color: Theme.line
            clip: true
            anchors.horizontalCenter: parent.horizontalCenter
            Rectangle {
                id: block
                width: strip.width * 0.4
                height: strip.height
                radius: 9
                // Start side to end side: mirrored while the direction is right to left.
                // Under reduced motion the block rests in the middle of the strip.
                property real progress: Theme.reducedMotion ? 0.6 : 0
                x: Theme.rtl ? strip.width - progress * (strip.width + width)
                             : -width + progress * (strip.width + width)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.p1 }
                    GradientStop { position: 1; color: Theme.p3 }
                }
                NumberAnimation on progress {
                    running: boot.visible && !Theme.reducedMotion
                    from: 0
                    to: 1
                    duration: 1100
                    loops: Animation.Infinite
                }
            }
        }

        AppText {
            id: label
            objectName: "bootText"
            visible: App.models.setup.linking
            text: qsTr("آپ کے کاروبار سے جوڑا جا رہا ہے…")
            color: Theme.muted
            scale: 0.95
            wrapMode: Text.NoWrap
            anchors.horizontalCenter: parent.horizontalCenter
        }
        GradientText {
            objectName: "bootBrand"
            visible: !App.models.setup.linking
            text: qsTr("ویلمورا")
            pixelSize: Math.round(Theme.base * 1.1)
            letterSpacing: pixelSize * 0.04
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }
}
