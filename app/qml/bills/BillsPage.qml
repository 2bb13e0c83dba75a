import QtQuick
import Quendrix

// The Bills screen. Placeholder until its screen is built.
Item {
    objectName: "BillsPage"
    implicitHeight: 200
}
