import QtQuick
import Quendrix

// The Till screen. Placeholder until its screen is built.
Item {
    objectName: "TillPage"
    implicitHeight: 200
}
