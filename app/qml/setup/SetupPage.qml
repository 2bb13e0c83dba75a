import QtQuick
import Quendrix

// The setup screen: link this device to a business.
Item {
    objectName: "SetupPage"
    implicitHeight: 400
}
