import QtQuick
import QtQuick.Layouts
import Quendrix

// The home screen: greeting and figures from the bills on this device, quick actions,
// the panel's modules and the latest bills.
Item {
    id: page
    objectName: "HomePage"
    implicitHeight: column.implicitHeight + 8

    readonly property var home: App.models.home
    // The week bars and recent bills wait for this before they rebuild.
    Binding {
        target: page.home
        property: "shown"
        value: page.visible
    }

    ColumnLayout {
        id: column
        width: page.width
        spacing: 14

        HomeHero {
            Layout.fillWidth: true
        }

        GridLayout {
            objectName: "homeTiles"
            Layout.fillWidth: true
            columns: Theme.narrow ? 2 : 4
            columnSpacing: 12
            rowSpacing: 12
            HomeTile {
                objectName: "tileTodayTotal"
                Layout.fillWidth: true
                icon: "cash"
                tint: Theme.ok
                caption: qsTr("آج کی فروخت")
                value: page.home.todayTotal
            }
            HomeTile {
                objectName: "tileTodayCount"
                Layout.fillWidth: true
                icon: "list"
                tint: "#6366f1"
                caption: qsTr("آج کے بل")
                value: String(page.home.todayCount)
            }
            HomeTile {
                objectName: "tileTodayDue"
                Layout.fillWidth: true
                icon: "user"
                tint: Theme.warn
                caption: qsTr("آج کا ادھار")
                value: page.home.todayDue
            }
            HomeTile {
                objectName: "tilePending"
                Layout.fillWidth: true
                icon: "up"
                tint: "#ec4899"
                caption: qsTr("بھیجنا باقی")
                value: String(App.pendingCount)
            }
        }

        Grid {
            id: cards
            Layout.fillWidth: true
            columns: Theme.narrow ? 1 : 2
            spacing: 14
            readonly property real rowHeight: Math.max(week.implicitHeight, actions.implicitHeight)
            HomeWeekCard {
                id: week
                width: Theme.narrow ? cards.width : (cards.width - cards.spacing) * 0.6
                height: Theme.narrow ? implicitHeight : cards.rowHeight
            }
            HomeQuickActions {
                id: actions
                width: Theme.narrow ? cards.width : (cards.width - cards.spacing) * 0.4
                height: Theme.narrow ? implicitHeight : cards.rowHeight
            }
        }

        HomeModules {
            Layout.fillWidth: true
        }

        HomeRecentBills {
            Layout.fillWidth: true
        }

        HomeSettings {
            Layout.fillWidth: true
        }
    }

    // The website panel covers the whole window while it is shown.
    Loader {
        objectName: "panelSlot"
        parent: page.Window.contentItem
        anchors.fill: parent
        z: 1000
        active: App.models.panel.active
        visible: active
        source: "PanelView.qml"
    }
}
