import QtQuick
import QtQuick.Controls
import Quendrix

// The customers and their credit on bills: a search by name or phone, each customer's
// credit, and the chosen customer's bills of this computer and from the website.
AppCard {
    id: page
    objectName: "CustomersPage"
    readonly property var model: App.models.customers
    readonly property bool wide: content.width >= 820
    readonly property var account: page.model.account

    Connections {
        target: App
        function onScreenChanged() {
            if (App.screen === "customers") Qt.callLater(() => searchField.input.forceActiveFocus())
        }
    }
    Component.onCompleted: Qt.callLater(() => searchField.input.forceActiveFocus())

    Column {
        id: content
        width: parent.width
        spacing: 12

        Row {
            spacing: 8
            Icon {
                name: "user"
                color: Theme.p1
                anchors.verticalCenter: parent.verticalCenter
            }
            AppText {
                text: qsTr("گاہک اور ادھار")
                bold: true
                scale: 1.2
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        AppField {
            id: searchField
            objectName: "customersSearch"
            width: Math.min(420, parent.width)
            icon: "search"
            placeholder: qsTr("نام یا فون لکھیں")
            onTextChanged: page.model.search = text
            onAccepted: if (!page.account.name) page.model.moveChoice(1)
            onKeyPressed: function (event) {
                if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                    page.model.moveChoice(event.key === Qt.Key_Down ? 1 : -1)
                    event.accepted = true
                }
            }
        }

        // What the till can know of a customer's account.
        AppText {
            objectName: "customersHonest"
            width: parent.width
            color: Theme.amberText
            scale: 0.85
            text: qsTr("یہ بلوں پر ادھار ہے۔ ویب سائٹ پر لی گئی ادائیگیاں یہاں تب ہی معلوم ہوتی ہیں جب سنک سے آئیں۔")
        }

        Flow {
            width: parent.width
            spacing: 12

            Column {
                objectName: "customersList"
                width: page.wide ? Math.round(parent.width * 0.4) : parent.width
                spacing: 6
                AppText {
                    visible: page.model.customers.length === 0
                    color: Theme.muted
                    text: qsTr("کوئی گاہک نہیں ملا")
                }
                Repeater {
                    model: page.model.customers
                    delegate: AbstractButton {
                        id: customerRow
                        required property var modelData
                        required property int index
                        readonly property bool chosen: modelData.id === page.model.customerId
                        objectName: "customersRow" + index
                        width: parent.width
                        implicitHeight: 48
                        hoverEnabled: true
                        focusPolicy: Qt.NoFocus
                        onClicked: page.model.customerId = modelData.id
                        background: Rectangle {
                            radius: 12
                            color: customerRow.chosen ? Theme.alpha(Theme.p1, 0.12)
                                                      : customerRow.hovered ? Theme.hover : Theme.soft
                            border.width: 1
                            border.color: customerRow.chosen ? Theme.p1 : Theme.line
                        }
                        contentItem: Item {
                            Column {
                                anchors.left: parent.left
                                anchors.leftMargin: 12
                                anchors.right: rowCredit.left
                                anchors.rightMargin: 8
                                anchors.verticalCenter: parent.verticalCenter
                                AppText {
                                    width: parent.width
                                    bold: true
                                    elide: Text.ElideRight
                                    wrapMode: Text.NoWrap
                                    font.family: Theme.fontFor(customerRow.modelData.name)
                                    text: customerRow.modelData.name
                                }
                                AppText {
                                    // As wide as the name, so it sits under it in either direction.
                                    width: parent.width
                                    visible: customerRow.modelData.phone.length > 0
                                    font.family: Theme.latinFont
                                    color: Theme.muted
                                    scale: 0.8
                                    text: customerRow.modelData.phone
                                }
                            }
                            AppText {
                                id: rowCredit
                                objectName: "customersCredit" + customerRow.index
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                font.family: Theme.latinFont
                                color: Theme.amberText
                                bold: true
                                wrapMode: Text.NoWrap
                                text: customerRow.modelData.credit
                            }
                        }
                    }
                }
            }

            // The chosen customer's account.
            Rectangle {
                objectName: "customersAccount"
                width: page.wide ? parent.width - Math.round(parent.width * 0.4) - parent.spacing
                                 : parent.width
                height: accountColumn.height + 24
                radius: 16
                color: Theme.soft
                border.width: 1
                border.color: Theme.line
                Column {
                    id: accountColumn
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 6
                    AppText {
                        visible: !page.account.name
                        width: parent.width
                        color: Theme.muted
                        text: qsTr("ادھار اور بل دیکھنے کے لیے گاہک چنیں")
                    }
                    AppText {
                        objectName: "customersName"
                        visible: !!page.account.name
                        width: parent.width
                        bold: true
                        scale: 1.1
                        font.family: Theme.fontFor(page.account.name || "")
                        text: page.account.name || ""
                    }
                    AppText {
                        visible: !!page.account.phone
                        width: parent.width
                        font.family: Theme.latinFont
                        color: Theme.muted
                        text: page.account.phone || ""
                    }
                    AppText {
                        objectName: "customersCreditSum"
                        visible: !!page.account.name
                        width: parent.width
                        bold: true
                        color: Theme.amberText
                        text: qsTr("گاہک کا کل ادھار") + ": Rs " + (page.account.credit || "")
                    }
                    AppText {
                        visible: !!page.account.name && (page.account.bills || []).length === 0
                        color: Theme.muted
                        text: qsTr("اس گاہک کا کوئی بل نہیں")
                    }
                    Repeater {
                        model: page.account.bills || []
                        delegate: AbstractButton {
                            id: billRow
                            required property var modelData
                            required property int index
                            objectName: "customersBill" + index
                            width: accountColumn.width
                            implicitHeight: 52
                            hoverEnabled: true
                            focusPolicy: Qt.NoFocus
                            onClicked: App.openBill(modelData.saleId)
                            background: Rectangle {
                                radius: 10
                                color: billRow.hovered ? Theme.hover : Theme.card
                                border.width: 1
                                border.color: Theme.line
                            }
                            contentItem: Item {
                                Column {
                                    anchors.left: parent.left
                                    anchors.leftMargin: 10
                                    anchors.right: billAmounts.left
                                    anchors.rightMargin: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    Row {
                                        spacing: 6
                                        AppText {
                                            LayoutMirroring.enabled: false
                                            font.family: Theme.latinFont
                                            bold: true
                                            text: billRow.modelData.number
                                        }
                                        Pill {
                                            objectName: "customersBillPlace" + billRow.index
                                            text: billRow.modelData.isReturn ? qsTr("واپسی")
                                                  : billRow.modelData.here ? qsTr("اس کمپیوٹر پر")
                                                  : qsTr("ویب سائٹ سے")
                                        }
                                    }
                                    AppText {
                                        width: parent.width
                                        color: Theme.muted
                                        scale: 0.8
                                        elide: Text.ElideRight
                                        wrapMode: Text.NoWrap
                                        text: billRow.modelData.time
                                    }
                                }
                                Column {
                                    id: billAmounts
                                    anchors.right: parent.right
                                    anchors.rightMargin: 10
                                    anchors.verticalCenter: parent.verticalCenter
                                    AppText {
                                        anchors.right: parent.right
                                        LayoutMirroring.enabled: false
                                        font.family: Theme.latinFont
                                        text: "Rs " + billRow.modelData.total
                                    }
                                    AppText {
                                        objectName: "customersBillCredit" + billRow.index
                                        anchors.right: parent.right
                                        visible: billRow.modelData.credit.length > 0
                                        color: Theme.amberText
                                        scale: 0.85
                                        text: qsTr("ادھار") + " " + billRow.modelData.credit
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
