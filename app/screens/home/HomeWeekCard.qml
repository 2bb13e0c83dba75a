import QtQuick
import QtQuick.Controls
import Quendrix

// The last seven days as bars, oldest at the start side, today's bar the strongest.
AppCard {
    id: card
    objectName: "weekCard"
    implicitHeight: body.implicitHeight + 2 * padding
    readonly property real chartHeight: 160

    Column {
        id: body
        width: parent.width
        spacing: 12

        Row {
            spacing: 8
            Icon {
                name: "chart"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: qsTr("پچھلے 7 دن")
                bold: true
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        Row {
            id: chart
            objectName: "weekChart"
            width: parent.width
            spacing: 8
            readonly property real dayWidth: (width - 6 * spacing) / 7
            Repeater {
                model: App.models.home.week
                delegate: Item {
                    id: day
                    required property var modelData
                    required property int index
                    objectName: "weekDay" + index
                    width: chart.dayWidth
                    height: card.chartHeight + 44
                    ToolTip.visible: hover.hovered
                    ToolTip.text: modelData.tooltip
                    ToolTip.delay: 300
                    HoverHandler { id: hover }

                    Item {
                        id: barArea
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        height: card.chartHeight + 20
                        Rectangle {
                            id: bar
                            objectName: "weekBar" + day.index
                            readonly property real percent: day.modelData.percent
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(parent.width, 44)
                            height: card.chartHeight * percent / 100
                            radius: 8
                            color: Theme.alpha(Theme.p1, 0.28)
                            gradient: day.modelData.today ? todayGradient : null
                            Behavior on height { NumberAnimation { duration: Theme.ms(300) } }
                            Gradient {
                                id: todayGradient
                                GradientStop { position: 0; color: Theme.p2 }
                                GradientStop { position: 1; color: Theme.p1 }
                            }
                        }
                        AppText {
                            objectName: "weekAmount" + day.index
                            anchors.bottom: bar.top
                            anchors.bottomMargin: 2
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: day.modelData.amount
                            visible: text.length > 0
                            font.family: Theme.latinFont
                            scale: 0.68
                            color: Theme.muted
                            wrapMode: Text.NoWrap
                        }
                    }
                    AppText {
                        anchors.top: barArea.bottom
                        anchors.topMargin: 6
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: day.modelData.weekday
                        scale: 0.78
                        color: day.modelData.today ? Theme.ink : Theme.muted
                        bold: day.modelData.today
                        wrapMode: Text.NoWrap
                    }
                }
            }
        }

        AppText {
            width: parent.width
            text: qsTr("اس آلے پر بنے اور سنک ہو کر آئے بلوں کا حساب")
            color: Theme.muted
            scale: 0.8
        }
    }
}
