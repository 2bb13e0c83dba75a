import QtQuick
import Quendrix

// The Home screen. Placeholder until its screen is built.
Item {
    objectName: "HomePage"
    implicitHeight: 200
}
