import QtQuick
import Quendrix

// The header bar: brand, online and pending pills, tabs, sync button, language chip
// and colour chip. Tabs and sync exist only on working screens.
Rectangle {
    id: bar
    objectName: "header"
    color: Theme.alpha(Theme.card, 0.8)
    border.width: 1
    border.color: Theme.line
    radius: 18
    implicitHeight: flow.implicitHeight + 16
    height: implicitHeight

    // Narrow windows: flush with the top edge, only the bottom corners rounded.
    Rectangle {
        visible: Theme.narrow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: parent.radius
        color: parent.color
        border.width: 0
    }

    // Brand and pills at the start side, the controls at the end side; when both do not
    // fit in one row, the controls wrap onto a second row.
    Item {
        id: flow
        x: 12
        y: 8
        width: parent.width - 24
        readonly property bool oneRow: startRow.width + endRow.width + 8 <= width
        implicitHeight: oneRow ? Math.max(startRow.height, endRow.height)
                               : startRow.height + 8 + endRow.height
        height: implicitHeight

        Row {
            id: startRow
            anchors.left: parent.left
            y: flow.oneRow ? (flow.height - height) / 2 : 0
            spacing: 8
            Row {
                objectName: "brand"
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                Logo {
                    size: 34
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppText {
                    objectName: "brandName"
                    text: App.businessName.length > 0 ? App.businessName : qsTr("ویلمورا")
                    bold: true
                    scale: 1.05
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, Theme.narrow ? 150 : 260)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            // Online: the website answered the last request; the network is there but the
            // website was not reached; offline: no network at all.
            Pill {
                objectName: "onlinePill"
                anchors.verticalCenter: parent.verticalCenter
                readonly property string connection: App.connection
                text: connection === "online" ? qsTr("آن لائن")
                      : connection === "unreached" ? qsTr("ویب سائٹ سے رابطہ نہیں") : qsTr("آف لائن")
                dot: true
                dotColor: connection === "online" ? Theme.ok
                          : connection === "unreached" ? Theme.warn : Theme.bad
                halo: connection === "online"
                textColor: connection !== "unreached" ? Theme.ink : Theme.dark ? Theme.warn : Theme.amberText
            }

            Pill {
                objectName: "pendingPill"
                anchors.verticalCenter: parent.verticalCenter
                visible: App.screen !== "setup" && App.pendingCount > 0
                icon: "up"
                text: App.pendingCount + " " + qsTr("بھیجنا باقی")
                textColor: Theme.amberText
                fill: Theme.alpha(Theme.warn, 0.12)
                edge: Theme.alpha(Theme.warn, 0.3)
            }
        }

        Row {
            id: endRow
            anchors.right: parent.right
            y: flow.oneRow ? (flow.height - height) / 2 : startRow.height + 8
            spacing: 8

            Rectangle {
                objectName: "tabs"
                visible: App.working && !Theme.narrow
                anchors.verticalCenter: parent.verticalCenter
                color: Theme.soft
                border.width: 1
                border.color: Theme.line
                radius: 14
                implicitWidth: tabRow.implicitWidth + 6
                implicitHeight: tabRow.implicitHeight + 6
                Row {
                    id: tabRow
                    anchors.centerIn: parent
                    spacing: 4
                    Repeater {
                        model: [
                            { key: "home", icon: "home", label: QT_TR_NOOP("ہوم") },
                            { key: "pos", icon: "calc", label: QT_TR_NOOP("بل") },
                            { key: "bills", icon: "list", label: QT_TR_NOOP("پرانے بل") },
                            { key: "panel", icon: "grid", label: QT_TR_NOOP("پینل") }
                        ]
                        delegate: TabButton {
                            required property var modelData
                            objectName: "tab_" + modelData.key
                            iconName: modelData.icon
                            text: qsTr(modelData.label)
                            tooltip: modelData.key === "pos" ? App.models.help.tip(qsTr(modelData.label), "till") : ""
                            on: App.screen === modelData.key
                                || (modelData.key === "milk" && App.screen === "milkbills")
                            onClicked: modelData.key === "panel" ? App.openPanel()
                                                                 : App.navigate(modelData.key)
                        }
                    }
                }
            }

            AppButton {
                objectName: "syncButton"
                visible: App.working
                anchors.verticalCenter: parent.verticalCenter
                primary: true
                iconName: "sync"
                spinning: App.syncing
                text: qsTr("سنک کریں")
                hideLabel: Theme.narrow
                enabled: !App.syncing
                onClicked: App.runSync(false)
            }

            AppButton {
                objectName: "languageChip"
                anchors.verticalCenter: parent.verticalCenter
                chip: true
                iconName: "lang"
                // These two labels are shown as they are in both languages.
                text: App.language.code === "ur" ? "English" : "اردو"
                fontFamily: App.language.code === "ur" ? Theme.latinFont : "Noto Naskh Arabic"
                onClicked: App.language.setLanguage(App.language.code === "ur" ? "en" : "ur")
            }

            AppButton {
                objectName: "helpChip"
                visible: App.working
                anchors.verticalCenter: parent.verticalCenter
                chip: true
                iconOnly: true
                iconName: "info"
                tooltip: App.models.help.tip(qsTr("مدد"), "help")
                onClicked: App.models.help.toggle()
            }

            AppButton {
                objectName: "themeChip"
                anchors.verticalCenter: parent.verticalCenter
                chip: true
                iconOnly: true
                iconName: Theme.dark ? "sun" : "moon"
                tooltip: qsTr("دن / رات کا رنگ")
                onClicked: App.appearance.toggleTheme()
            }
        }
    }

    component TabButton: AppButton {
        id: tab
        background: Rectangle {
            radius: 11
            color: tab.on ? Theme.card : "transparent"
            border.width: 0
            SoftShadow {
                visible: tab.on
                anchors.fill: parent
                z: -1
                radius: parent.radius
                strength: 0.03
                spread: 4
                offsetY: 1
            }
        }
        textColor: on ? Theme.p1 : Theme.ink
        topPadding: 6
        bottomPadding: 6
        leftPadding: Theme.compact ? 8 : 12
        rightPadding: leftPadding
        implicitHeight: 34
    }
}
