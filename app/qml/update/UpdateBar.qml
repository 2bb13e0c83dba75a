import QtQuick
import Quendrix

// The update bar, shown above the screen while an offer is held. Placeholder.
Item {
    objectName: "UpdateBar"
    implicitHeight: 0
}
