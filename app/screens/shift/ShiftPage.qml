import QtQuick
import QtQuick.Controls
import Quendrix

// The shift: opened with the cash in the drawer, closed with the cash counted; the report of
// the open shift so far or of a closed one, printed at 72 mm; the closed shifts to look back at.
AppCard {
    id: page
    objectName: "ShiftPage"
    readonly property var model: App.models.shift
    readonly property bool wide: content.width >= 820

    function focusCash() {
        const field = page.model.open ? countedField : openingField
        field.input.forceActiveFocus()
    }

    Connections {
        target: App
        function onScreenChanged() { if (App.screen === "shift") Qt.callLater(page.focusCash) }
    }
    // Opened or closed: the field for the next step takes the keyboard.
    Connections {
        target: page.model
        function onOpenChanged() { if (App.screen === "shift") Qt.callLater(page.focusCash) }
    }
    Component.onCompleted: Qt.callLater(page.focusCash)
    // A scanner's burst is no amount of cash: its Enter goes no further and the field gets
    // back what it held.
    TillScanWatch {
        objectName: "shiftScanWatch"
        active: page.visible
        maxGapMs: App.till.scanGapMs
    }
    Shortcut {
        sequences: App.models.help.sequences("shiftPrint")
        enabled: App.screen === "shift" && !App.models.help.shown && page.model.hasReport
        onActivated: page.model.printReport()
    }

    Column {
        id: content
        width: parent.width
        spacing: 12

        Row {
            spacing: 8
            Icon {
                name: "clock"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: qsTr("شفٹ")
                bold: true
                scale: 1.2
                anchors.verticalCenter: parent.verticalCenter
            }
            Pill {
                objectName: "shiftState"
                anchors.verticalCenter: parent.verticalCenter
                dot: true
                dotColor: page.model.open ? Theme.ok : Theme.muted
                // The time isolated left to right, so an Urdu line keeps its order.
                text: page.model.open ? qsTr("شفٹ کھلی ہے") + " · \u2066" + page.model.openedText + "\u2069"
                                      : qsTr("کوئی شفٹ کھلی نہیں")
            }
        }

        // Open: the cash in the drawer at the start.
        Row {
            visible: !page.model.open
            width: parent.width
            spacing: 10
            AppField {
                id: openingField
                objectName: "shiftOpeningCash"
                width: Math.min(320, parent.width - openButton.width - parent.spacing)
                label: qsTr("دراز میں نقد")
                placeholder: "0"
                ltr: true
                onAccepted: if (page.model.openShift(text)) text = ""
            }
            AppButton {
                id: openButton
                objectName: "shiftOpen"
                anchors.bottom: openingField.bottom
                anchors.bottomMargin: 8
                primary: true
                iconName: "check"
                text: qsTr("شفٹ کھولیں")
                tooltip: App.models.help.tip(qsTr("شفٹ کھولیں"), "shiftDone")
                onClicked: if (page.model.openShift(openingField.text)) openingField.text = ""
            }
        }

        // Close: the cash counted in the drawer.
        Row {
            visible: page.model.open
            width: parent.width
            spacing: 10
            AppField {
                id: countedField
                objectName: "shiftCounted"
                width: Math.min(320, parent.width - closeButton.width - parent.spacing)
                label: qsTr("گنی ہوئی نقد")
                placeholder: "0"
                ltr: true
                onAccepted: if (page.model.closeShift(text)) text = ""
            }
            AppButton {
                id: closeButton
                objectName: "shiftClose"
                anchors.bottom: countedField.bottom
                anchors.bottomMargin: 8
                primary: true
                iconName: "lock"
                text: qsTr("شفٹ بند کریں")
                tooltip: App.models.help.tip(qsTr("شفٹ بند کریں"), "shiftDone")
                onClicked: if (page.model.closeShift(countedField.text)) countedField.text = ""
            }
        }

        AppText {
            width: parent.width
            color: Theme.muted
            scale: 0.85
            text: qsTr("بل شفٹ کے بغیر بھی محفوظ ہوتے ہیں۔ رپورٹ میں اس کمپیوٹر کے وہ بل آتے ہیں جو شفٹ کے دوران بنے۔")
        }

        Flow {
            width: parent.width
            spacing: 12

            // The report shown.
            Rectangle {
                objectName: "shiftReport"
                width: page.wide ? Math.round(parent.width * 0.55) : parent.width
                height: reportColumn.height + 24
                radius: 16
                color: Theme.soft
                border.width: 1
                border.color: Theme.line
                Column {
                    id: reportColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 4
                    AppText {
                        width: parent.width
                        bold: true
                        text: !page.model.hasReport ? qsTr("ابھی کوئی رپورٹ نہیں")
                              : page.model.shownId === "" ? qsTr("کھلی شفٹ، اب تک")
                              : qsTr("بند شفٹ کی رپورٹ")
                    }
                    AppButton {
                        objectName: "shiftPrint"
                        visible: page.model.hasReport
                        chip: true
                        iconName: "print"
                        text: qsTr("رپورٹ پرنٹ")
                        tooltip: App.models.help.tip(qsTr("رپورٹ پرنٹ"), "shiftPrint")
                        onClicked: page.model.printReport()
                    }
                    Repeater {
                        model: page.model.reportRows
                        delegate: Row {
                            required property var modelData
                            required property int index
                            width: reportColumn.width
                            spacing: 8
                            AppText {
                                width: parent.width - 8 - sideText.width
                                bold: modelData.bold
                                color: modelData.bold ? Theme.ink : Theme.muted
                                font.family: Theme.fontFor(modelData.label)
                                text: modelData.label
                            }
                            AppText {
                                id: sideText
                                objectName: "shiftReportSide" + index
                                LayoutMirroring.enabled: false
                                font.family: Theme.latinFont
                                bold: modelData.bold
                                wrapMode: Text.NoWrap
                                text: modelData.side
                            }
                        }
                    }
                    AppText {
                        objectName: "shiftReportTotal"
                        topPadding: 6
                        width: parent.width
                        bold: true
                        text: page.model.reportTotal
                    }
                }
            }

            // The closed shifts, latest first.
            Column {
                objectName: "shiftClosedList"
                width: page.wide ? parent.width - Math.round(parent.width * 0.55) - parent.spacing
                                 : parent.width
                spacing: 6
                AppText {
                    bold: true
                    text: qsTr("بند شفٹیں")
                }
                AppText {
                    visible: page.model.closed.length === 0
                    color: Theme.muted
                    text: qsTr("ابھی کوئی شفٹ بند نہیں ہوئی")
                }
                AppButton {
                    objectName: "shiftShowOpen"
                    visible: page.model.open && page.model.shownId !== ""
                    chip: true
                    iconName: "clock"
                    text: qsTr("کھلی شفٹ، اب تک")
                    onClicked: page.model.showShift("")
                }
                Repeater {
                    model: page.model.closed
                    delegate: AbstractButton {
                        id: shiftRow
                        required property var modelData
                        required property int index
                        readonly property bool chosen: modelData.id === page.model.shownId
                        objectName: "shiftClosedRow" + index
                        width: parent.width
                        implicitHeight: rowColumn.implicitHeight + 16
                        hoverEnabled: true
                        onClicked: page.model.showShift(modelData.id)
                        background: Rectangle {
                            radius: 12
                            color: shiftRow.chosen ? Theme.alpha(Theme.p1, 0.12)
                                                   : shiftRow.hovered ? Theme.hover : Theme.soft
                            border.width: 1
                            border.color: shiftRow.chosen ? Theme.p1 : Theme.line
                        }
                        contentItem: Column {
                            id: rowColumn
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 8
                            spacing: 2
                            AppText {
                                width: shiftRow.width - 24
                                wrapMode: Text.NoWrap
                                elide: Text.ElideRight
                                text: (Theme.rtl ? "\u200f" : "") + "\u2066" + shiftRow.modelData.openedText
                                      + " – " + shiftRow.modelData.closedText + "\u2069"
                            }
                            AppText {
                                objectName: "shiftClosedDifference" + shiftRow.index
                                width: shiftRow.width - 24
                                scale: 0.85
                                color: shiftRow.modelData.short ? Theme.bad : Theme.muted
                                text: qsTr("گنی ہوئی نقد") + " " + shiftRow.modelData.counted
                                      + " · " + qsTr("فرق") + " " + shiftRow.modelData.difference
                            }
                        }
                    }
                }
            }
        }
    }
}
