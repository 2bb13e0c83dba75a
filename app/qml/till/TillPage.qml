import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quendrix

// The till: the search card (two parts of the width) beside the bill card (three parts),
// one above the other on narrow windows. Everything it shows comes from App.till.
Item {
    id: page
    objectName: "TillPage"
    readonly property var till: App.till
    readonly property real gap: 16
    implicitHeight: Theme.compact ? searchCard.height + gap + billCard.height
                                  : Math.max(searchCard.height, billCard.height)

    // The search box takes the keyboard unless a customer prompt has it.
    function focusSearch() {
        if (!namePrompt.visible && !phonePrompt.visible && !zeroPrompt.visible)
            search.forceActiveFocus()
    }
    Connections {
        target: App
        function onTillFocusRequested() { page.focusSearch() }
    }
    Connections {
        target: page.till
        function onSearchFocusRequested() { page.focusSearch() }
    }
    Component.onCompleted: page.focusSearch()
    // The pickers follow the bill (a save returns to the walk-in customer) even after the
    // cashier's own choice has replaced their bindings; after a list change their models
    // are rebuilt first, hence the call later.
    function showChoices() {
        customerPicker.currentIndex = page.till.customerIndex
        methodPicker.currentIndex = page.till.paymentMethodIndex
    }
    Connections {
        target: page.till
        function onCustomerChanged() { Qt.callLater(page.showChoices) }
        function onPaymentMethodChanged() { Qt.callLater(page.showChoices) }
        function onListsChanged() { Qt.callLater(page.showChoices) }
    }

    // ---- search card ----
    AppCard {
        id: searchCard
        anchors.left: parent.left
        anchors.top: parent.top
        width: Theme.compact ? page.width : (page.width - page.gap) * 2 / 5

        Column {
            width: parent.width
            spacing: 10

            TextField {
                id: search
                objectName: "tillSearch"
                width: parent.width
                text: page.till.query
                onTextEdited: page.till.query = text
                placeholderText: qsTr("نام لکھیں یا بارکوڈ اسکین کریں")
                placeholderTextColor: Theme.muted
                color: Theme.ink
                font.family: Theme.font
                font.pixelSize: Theme.base
                horizontalAlignment: TextInput.AlignLeft
                selectByMouse: true
                topPadding: 12
                bottomPadding: 12
                leftPadding: 42
                rightPadding: 42
                // Enter acts on its release, once per key stroke, on the results of the
                // text as it stands (the search runs as each character arrives). Only a
                // key pressed here counts: the Enter that confirmed a prompt is let go here.
                property bool enterDown: false
                onActiveFocusChanged: if (!activeFocus) enterDown = false
                Keys.onPressed: function (event) {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && !event.isAutoRepeat)
                        enterDown = true
                }
                Keys.onReleased: function (event) {
                    if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                            && !event.isAutoRepeat) {
                        if (enterDown) page.till.enter()
                        enterDown = false
                        event.accepted = true
                    }
                }
                background: Rectangle {
                    radius: 12
                    color: Theme.soft
                    border.width: 1
                    border.color: search.activeFocus ? Theme.p1 : Theme.line
                }
                Icon {
                    name: "search"
                    size: 18
                    color: Theme.muted
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    anchors.leftMargin: 14
                }
                Icon {
                    name: "barcode"
                    size: 18
                    color: Theme.muted
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                }
            }

            ListView {
                id: resultList
                objectName: "tillResults"
                width: parent.width
                height: Math.min(contentHeight, Theme.windowHeight * 0.7)
                visible: count > 0
                clip: true
                spacing: 2
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                // Rows that leave go to a pool and come back for the next text's results,
                // and only the rows on view are made, so a keystroke stays within a frame.
                reuseItems: true
                cacheBuffer: 0
                model: page.till.resultRows
                delegate: TillResultRow {
                    required property int index
                    required initial
                    required title
                    required variantName
                    required price
                    objectName: "tillResult" + index
                    width: resultList.width
                    onPicked: page.till.addResult(index)
                }
            }
        }
    }

    // ---- bill card ----
    AppCard {
        id: billCard
        anchors.right: parent.right
        anchors.top: Theme.compact ? searchCard.bottom : parent.top
        anchors.topMargin: Theme.compact ? page.gap : 0
        width: Theme.compact ? page.width : (page.width - page.gap) * 3 / 5

        ColumnLayout {
            width: parent.width
            spacing: 14

            // 1. the lines, or the empty state
            ColumnLayout {
                objectName: "tillTable"
                visible: page.till.lineCount > 0
                Layout.fillWidth: true
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    AppText { Layout.fillWidth: true; text: qsTr("چیز"); color: Theme.muted; scale: 0.85 }
                    AppText { Layout.preferredWidth: 72; text: qsTr("تعداد"); color: Theme.muted; scale: 0.85 }
                    AppText { Layout.preferredWidth: 92; text: qsTr("قیمت"); color: Theme.muted; scale: 0.85 }
                    AppText { Layout.preferredWidth: 80; text: qsTr("رعایت"); color: Theme.muted; scale: 0.85 }
                    AppText {
                        Layout.preferredWidth: 92
                        text: qsTr("کل")
                        color: Theme.muted
                        scale: 0.85
                        horizontalAlignment: Text.AlignRight
                    }
                    Item { Layout.preferredWidth: 36 }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.line }
                Repeater {
                    model: page.till.lines
                    delegate: TillLineRow {
                        Layout.fillWidth: true
                        row: index
                        name: model.name
                        quantity: model.quantity
                        unitPrice: model.unitPrice
                        discount: model.discount
                        lineTotal: model.lineTotal
                        quantityRefused: model.quantityRefused
                        unitPriceRefused: model.unitPriceRefused
                        discountRefused: model.discountRefused
                        zero: model.zero
                    }
                }
            }
            EmptyState {
                objectName: "tillEmpty"
                visible: page.till.lineCount === 0
                Layout.fillWidth: true
                icon: "cart"
                title: qsTr("ابھی کوئی چیز نہیں")
                detail: qsTr("اوپر سے چیز تلاش کریں یا بارکوڈ اسکین کریں")
            }

            // 2. customer
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                AppText { text: qsTr("گاہک"); wrapMode: Text.NoWrap; color: Theme.muted }
                TillPicker {
                    id: customerPicker
                    objectName: "tillCustomer"
                    Layout.fillWidth: true
                    model: [qsTr("عام گاہک")].concat(page.till.customers.map(c => c.label))
                    currentIndex: page.till.customerIndex
                    onActivated: function (i) {
                        page.till.customerId = i <= 0 ? "" : page.till.customers[i - 1].id
                    }
                }
                AppButton {
                    objectName: "tillNewCustomer"
                    iconName: "userplus"
                    text: qsTr("نیا گاہک")
                    onClicked: namePrompt.ask()
                }
            }

            // 3. bill discount, method, received
            GridLayout {
                Layout.fillWidth: true
                columns: Theme.narrow ? 1 : 3
                columnSpacing: 10
                rowSpacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop  // a field's mark below it moves no other
                    spacing: 4
                    AppText { text: qsTr("بل پر رعایت"); color: Theme.muted; scale: 0.9 }
                    TillNumberField {
                        objectName: "tillBillDiscount"
                        Layout.fillWidth: true
                        text: page.till.billDiscount
                        refused: page.till.billDiscountRefused
                        onTextEdited: page.till.billDiscount = text
                    }
                    AppText {
                        objectName: "tillBillDiscountMark"
                        visible: page.till.billDiscountRefused
                        text: qsTr("نمبر درست لکھیں")
                        color: Theme.badText
                        scale: 0.8
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    AppText { text: qsTr("طریقہ"); color: Theme.muted; scale: 0.9 }
                    TillPicker {
                        id: methodPicker
                        objectName: "tillMethod"
                        Layout.fillWidth: true
                        model: page.till.paymentMethods.map(m => m.name)
                        currentIndex: page.till.paymentMethodIndex
                        onActivated: function (i) {
                            page.till.paymentMethodId = page.till.paymentMethods[i].id
                        }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    AppText { text: qsTr("وصول رقم"); color: Theme.muted; scale: 0.9 }
                    TillNumberField {
                        objectName: "tillReceived"
                        Layout.fillWidth: true
                        text: page.till.received
                        placeholderText: page.till.total
                        refused: page.till.receivedRefused
                        onTextEdited: page.till.received = text
                    }
                    AppText {
                        objectName: "tillReceivedMark"
                        visible: page.till.receivedRefused
                        text: qsTr("نمبر درست لکھیں")
                        color: Theme.badText
                        scale: 0.8
                    }
                }
            }

            // 4. totals
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Rectangle {
                    objectName: "tillTotalBox"
                    Layout.fillWidth: true
                    Layout.preferredHeight: totalColumn.implicitHeight + 20
                    radius: 14
                    color: Theme.alpha(Theme.p1, 0.08)
                    border.width: 1
                    border.color: Theme.alpha(Theme.p1, 0.3)
                    Column {
                        id: totalColumn
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        spacing: 2
                        Row {
                            AppText { text: qsTr("کل"); color: Theme.muted }
                            AppText { text: " · "; color: Theme.muted }
                            AppText {
                                objectName: "tillItemCount"
                                text: page.till.itemCount
                                color: Theme.muted
                                font.family: Theme.latinFont
                            }
                        }
                        AppText {
                            objectName: "tillTotal"
                            LayoutMirroring.enabled: false
                            text: "Rs " + page.till.total
                            font.family: Theme.numberFont
                            color: Theme.accentText
                            bold: true
                            scale: 1.9
                        }
                    }
                }
                Rectangle {
                    visible: page.till.showChange
                    Layout.preferredWidth: 150
                    Layout.fillHeight: true
                    radius: 14
                    color: Theme.alpha(Theme.ok, 0.1)
                    Column {
                        anchors.centerIn: parent
                        AppText { text: qsTr("واپس"); color: Theme.okText; anchors.horizontalCenter: parent.horizontalCenter }
                        AppText {
                            objectName: "tillChange"
                            text: page.till.change
                            color: Theme.okText
                            bold: true
                            scale: 1.3
                            font.family: Theme.numberFont
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                    }
                }
                Rectangle {
                    visible: page.till.showCredit
                    Layout.preferredWidth: 150
                    Layout.fillHeight: true
                    radius: 14
                    color: Theme.alpha(Theme.bad, 0.1)
                    Column {
                        anchors.centerIn: parent
                        AppText { text: qsTr("ادھار"); color: Theme.badText; anchors.horizontalCenter: parent.horizontalCenter }
                        AppText {
                            objectName: "tillCredit"
                            text: page.till.credit
                            color: Theme.badText
                            bold: true
                            scale: 1.3
                            font.family: Theme.numberFont
                            anchors.horizontalCenter: parent.horizontalCenter
                        }
                    }
                }
            }

            // 5. save, and before it why the bill cannot be saved as it stands
            AppText {
                objectName: "tillSaveRefusal"
                visible: page.till.lineCount > 0 && page.till.saveRefusal.length > 0
                Layout.fillWidth: true
                text: page.till.saveRefusal
                color: Theme.badText
                bold: true
            }
            AppButton {
                objectName: "tillSave"
                Layout.fillWidth: true
                big: true
                primary: true
                iconName: "check"
                text: qsTr("بل محفوظ کریں")
                enabled: page.till.canSave && !page.till.saving
                onClicked: page.till.save()
            }

            // 6. last bill
            Rectangle {
                objectName: "tillLastBill"
                visible: page.till.hasLastBill
                Layout.fillWidth: true
                Layout.preferredHeight: lastRow.implicitHeight + 16
                radius: 12
                color: Theme.alpha(Theme.ok, 0.08)
                RowLayout {
                    id: lastRow
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 8
                    spacing: 8
                    Icon { name: "ok"; color: Theme.ok }
                    AppText { text: qsTr("آخری بل"); wrapMode: Text.NoWrap }
                    AppText {
                        objectName: "tillLastBillText"
                        Layout.fillWidth: true
                        LayoutMirroring.enabled: false
                        horizontalAlignment: Theme.rtl ? Text.AlignRight : Text.AlignLeft
                        text: page.till.lastBillNumber + " — " + page.till.lastBillTotal
                        font.family: Theme.latinFont
                        bold: true
                        wrapMode: Text.NoWrap
                        elide: Text.ElideRight
                    }
                    AppButton {
                        objectName: "tillPrint"
                        iconName: "print"
                        text: qsTr("پرنٹ")
                        chip: true
                        onClicked: page.till.printLastBill()
                    }
                }
            }
        }
    }

    // ---- saving a bill with a line at 0: asked once ----
    Connections {
        target: page.till
        function onZeroLinesConfirmationRequested() { zeroPrompt.open() }
    }
    TillConfirm {
        id: zeroPrompt
        objectName: "tillZeroPrompt"
        message: qsTr("اس بل میں صفر تعداد یا صفر قیمت کی چیز ہے۔ پھر بھی محفوظ کریں؟")
        confirmText: qsTr("بل محفوظ کریں")
        onConfirmed: page.till.save(true)
        onClosed: page.focusSearch()
    }

    // ---- new customer: the name, then the phone ----
    property string pendingName
    TillPrompt {
        id: namePrompt
        objectName: "tillNamePrompt"
        title: qsTr("گاہک کا نام")
        onDone: function (value) {
            if (value.trim().length === 0) return
            page.pendingName = value
            phonePrompt.ask()
        }
    }
    TillPrompt {
        id: phonePrompt
        objectName: "tillPhonePrompt"
        title: qsTr("موبائل نمبر (اختیاری)")
        onDone: function (value) { page.till.createCustomer(page.pendingName, value) }
        onCancelled: page.till.createCustomer(page.pendingName, "")
    }
}
