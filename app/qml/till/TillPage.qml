import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quendrix

// The till: the search card (two parts of the width) beside the bill card (three parts),
// one above the other where the bill's columns would not fit beside it. The page is as tall
// as the window leaves it, so the search box, the totals and Save stay in view and only the
// bill's lines scroll. Everything it shows comes from App.till.
Item {
    id: page
    objectName: "TillPage"
    readonly property var till: App.till
    readonly property real gap: 16
    // One above the other on narrow windows (with the dock); side by side the bill card
    // gets three fifths, or two thirds where its columns would not fit in less.
    readonly property bool stacked: page.width < 860
    readonly property real searchShare: page.width < 1100 ? 1 / 3 : 2 / 5
    implicitHeight: stacked ? searchCard.height + gap + billCard.height
                            : Math.max(searchCard.height, billCard.height)

    // The height the window leaves below the header and the lines above the screen (note,
    // error, update), and above the dock; measured again whenever one of them moves.
    property real room: 600
    function scrollingPage() {
        let flick = page.parent
        while (flick && flick.objectName !== "page") flick = flick.parent
        return flick
    }
    // What the dock (or the window's foot) covers of the scrolling page.
    function footRoom() { return App.working && Theme.narrow ? 88 : 12 }
    function measureRoom() {
        const flick = page.scrollingPage()
        if (!flick || !page.visible) return
        const top = page.mapToItem(flick.contentItem, 0, 0).y
        page.room = Math.max(0, flick.height - top - page.footRoom())
    }
    // A narrow window's bill can be taller than the room: its payment parts reach under the
    // dock and the page scrolls. Then the page scrolls by itself to what the cashier works
    // on: Save when a payment part comes, the field the keyboard moves to in the bill, the
    // search box when a search is typed.
    function scrollIntoView(item) {
        const flick = page.scrollingPage()
        if (!flick || !item || !page.visible) return
        let column = page.parent
        while (column && column.objectName !== "pageColumn") column = column.parent
        const shownTop = column ? column.y - 10 : 0  // the header stays over the page's top
        const shownBottom = flick.height - page.footRoom()
        const top = item.mapToItem(flick.contentItem, 0, 0).y
        let y = flick.contentY
        if (top + item.height > y + shownBottom) y = top + item.height - shownBottom
        if (top < y + shownTop) y = top - shownTop
        flick.contentY = Math.max(0, Math.min(Math.max(0, flick.contentHeight - flick.height), y))
    }
    function within(item, ancestor) {
        for (let p = item; p; p = p.parent)
            if (p === ancestor) return true
        return false
    }
    property int paymentParts: 0
    property bool saveWanted: false
    function showSave() {
        page.saveWanted = false
        page.scrollIntoView(saveRow)
    }
    function followFocus() {
        const item = page.Window.activeFocusItem
        if (!item || !page.within(item, billBottom)) return
        page.scrollIntoView(saveRow)
        page.scrollIntoView(item)
    }
    // A bill that shrank leaves no empty page below it.
    function settle() {
        const flick = page.scrollingPage()
        if (flick) flick.contentY = Math.min(flick.contentY, Math.max(0, flick.contentHeight - flick.height))
    }
    Connections {
        target: page.Window.window
        function onActiveFocusItemChanged() { Qt.callLater(page.followFocus) }
    }
    // After the frame that laid the card out anew: before it, the parts have no places yet.
    Connections {
        target: page.Window.window
        enabled: page.saveWanted
        function onFrameSwapped() { page.showSave() }
    }
    function remeasure() { Qt.callLater(page.measureRoom) }
    onVisibleChanged: page.remeasure()
    Connections {
        target: Theme
        function onWindowHeightChanged() { page.remeasure() }
        function onWindowWidthChanged() { page.remeasure() }
    }
    // Whatever moves the page down (the header's height, the lines above it) moves one of
    // the items between it and the scrolling page.
    function watchAncestors() {
        const flick = page.scrollingPage()
        if (!flick) return
        flick.heightChanged.connect(page.remeasure)
        for (let p = page.parent; p && p !== flick.contentItem; p = p.parent)
            p.yChanged.connect(page.remeasure)
    }

    // A prompt or the help covers the screen: its keys are its own.
    readonly property bool prompting: namePrompt.visible || phonePrompt.visible
                                      || clearPrompt.visible || zeroPrompt.visible
                                      || App.help.shown
    // The keys work while the till is on screen and nothing covers it.
    readonly property bool keysOn: visible && !prompting

    // The search box takes the keyboard unless a prompt has it. It comes back after an
    // item is added, a bill saved or printed, a prompt closed and an error of the till
    // shown, so the next scan or search always lands there. A hidden till takes nothing.
    function focusSearch() {
        if (page.visible && !page.prompting) search.forceActiveFocus()
    }
    Connections {
        target: App
        function onTillFocusRequested() { page.focusSearch() }
    }
    Connections {
        target: page.till
        // A new part brings Save into view once the card has grown for it.
        function onOtherPaymentsChanged() {
            const parts = page.till.otherPayments.length
            if (parts > page.paymentParts) page.saveWanted = true
            page.paymentParts = parts
            Qt.callLater(page.settle)
        }
        function onTotalsChanged() { Qt.callLater(page.settle) }
        function onSearchFocusRequested() { page.focusSearch() }
        function onSaved() { page.focusSearch() }
        function onHighlightedChanged() {
            if (page.till.highlighted >= 0) resultList.showRow(page.till.highlighted)
        }
    }
    Connections {
        target: App.receipt
        function onDialogFinished() { page.focusSearch() }
    }
    Connections {
        target: App.help
        function onShownChanged() { if (!App.help.shown) Qt.callLater(page.focusSearch) }
    }
    Component.onCompleted: {
        page.focusSearch()
        page.watchAncestors()
        page.remeasure()
    }

    // A scan reaches the bill wherever the focus is, a prompt over the screen included; the
    // field that had the focus keeps what it held before the burst.
    TillScanWatch {
        objectName: "tillScanWatch"
        active: page.visible
        maxGapMs: page.till.scanGapMs
        onScanned: function (code) { page.till.scan(code) }
    }

    // ---- keys ----
    function lineField(prefix) {
        linesView.positionViewAtIndex(page.till.selectedLine, ListView.Contain)
        const row = linesView.itemAtIndex(page.till.selectedLine)
        if (!row) return null
        const line = row.line
        for (let i = 0; i < line.children.length; ++i)
            if (line.children[i].objectName === prefix + page.till.selectedLine) return line.children[i]
        return null
    }
    function focusField(item) {
        if (item) item.forceActiveFocus()
    }
    // Save as the button would: only while it takes a press.
    function saveBill(print) {
        if (saveButton.enabled) page.till.saveByKey(print)
    }
    // Escape with no prompt open: the search box first, then the bill.
    function escapePressed() {
        if (page.till.escape() === "clear") clearPrompt.ask()
        else page.focusSearch()
    }
    // + − and Delete on the selected line. In the search box they act while it is empty;
    // typed there otherwise. Returns whether the key was used.
    function lineKey(event) {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) return false
        if (event.key === Qt.Key_Plus) page.till.stepSelectedQuantity(1)
        else if (event.key === Qt.Key_Minus) page.till.stepSelectedQuantity(-1)
        else if (event.key === Qt.Key_Delete) page.till.removeSelectedLine()
        else return false
        return true
    }
    // Keys that no field took: from a button, a picker or a line's trash.
    Keys.onPressed: function (event) {
        if (!page.keysOn) return
        if (event.key === Qt.Key_Escape) {
            page.escapePressed()
            event.accepted = true
        } else if (!(page.Window.activeFocusItem instanceof TextInput) && page.lineKey(event)) {
            event.accepted = true
        }
    }
    Shortcut {
        sequences: App.help.sequences("price")
        enabled: page.keysOn
        onActivated: page.focusField(page.lineField("tillPrice"))
    }
    Shortcut {
        sequences: App.help.sequences("received")
        enabled: page.keysOn
        onActivated: page.focusField(receivedField)
    }
    Shortcut {
        sequences: App.help.sequences("discount")
        enabled: page.keysOn
        onActivated: page.focusField(discountField)
    }
    Shortcut {
        sequences: App.help.sequences("customer")
        enabled: page.keysOn
        onActivated: page.focusField(customerPicker)
    }
    Shortcut {
        sequences: App.help.sequences("save")
        enabled: page.keysOn
        onActivated: page.saveBill(false)
    }
    Shortcut {
        sequences: App.help.sequences("print")
        enabled: page.keysOn
        onActivated: page.saveBill(true)
    }
    Shortcut {
        sequence: App.help.sequences("select")[0]  // up
        enabled: page.keysOn
        onActivated: page.till.selectLine(-1)
    }
    Shortcut {
        sequence: App.help.sequences("select")[1]  // down
        enabled: page.keysOn
        onActivated: page.till.selectLine(1)
    }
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

    // A reminder, never a block: the till sells with no shift open. Below the search card,
    // outside the layout, so nothing of the bill moves for it.
    AppButton {
        objectName: "tillNoShift"
        visible: !App.shift.open && !Theme.compact
        anchors.left: searchCard.left
        anchors.top: searchCard.bottom
        anchors.topMargin: page.gap
        chip: true
        iconName: "clock"
        textColor: Theme.amberText
        text: qsTr("کوئی شفٹ کھلی نہیں") + " · " + qsTr("شفٹ کھولیں") + " (F12)"
        focusPolicy: Qt.NoFocus
        onClicked: App.navigate("shift")
    }

    // ---- search card ----
    AppCard {
        id: searchCard
        anchors.left: parent.left
        anchors.top: parent.top
        width: page.stacked ? page.width : (page.width - page.gap) * page.searchShare
        padding: page.stacked ? 10 : 16
        // Stacked, the results open over the bill (its totals and Save stay where they are).
        z: 2
        height: page.stacked ? search.height + (notFoundRow.visible ? notFoundRow.height + 10 : 0)
                               + 2 * padding
                             : implicitHeight

        Column {
            width: parent.width
            spacing: 10

            TextField {
                id: search
                objectName: "tillSearch"
                width: parent.width
                text: page.till.query
                onTextEdited: {
                    page.till.query = text
                    if (text.length > 0) page.scrollIntoView(searchCard)
                }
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
                            && !event.isAutoRepeat) {
                        enterDown = true
                    } else if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
                        if (!(event.modifiers & Qt.ControlModifier)) {
                            page.till.moveHighlight(event.key === Qt.Key_Down ? 1 : -1)
                            event.accepted = true
                        }
                    } else if (text.length === 0 && page.lineKey(event)) {
                        event.accepted = true
                    }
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
                ToolTip.visible: hovered
                ToolTip.delay: 500
                ToolTip.text: App.help.tip(qsTr("نام لکھیں یا بارکوڈ اسکین کریں"), "till")
            }

            // A scan or an Enter that found nothing says so beside the box; the box keeps
            // its text for another try.
            Row {
                id: notFoundRow
                objectName: "tillNotFound"
                visible: page.till.notFound.length > 0
                spacing: 6
                Icon { name: "alert"; size: 16; color: Theme.bad; anchors.verticalCenter: parent.verticalCenter }
                AppText {
                    text: qsTr("نہیں ملا")
                    color: Theme.bad
                    bold: true
                    wrapMode: Text.NoWrap
                    anchors.verticalCenter: parent.verticalCenter
                }
                AppText {
                    objectName: "tillNotFoundCode"
                    LayoutMirroring.enabled: false
                    text: page.till.notFound
                    color: Theme.bad
                    font.family: Theme.latinFont
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, searchCard.width - 140)
                    anchors.verticalCenter: parent.verticalCenter
                }
            }

            Flickable {
                id: resultList
                objectName: "tillResults"
                width: parent.width
                // As tall as its rows, up to what the page leaves it.
                readonly property real mostHeight: page.stacked ? Math.max(120, page.room * 0.6)
                                                                : Math.max(160, page.room - 110)
                height: Math.min(contentHeight, mostHeight)
                // Over the bill when stacked: a card of its own under the search box.
                Rectangle {
                    parent: resultList
                    visible: page.stacked
                    anchors.fill: parent
                    anchors.margins: -8
                    z: -1
                    radius: 14
                    color: Theme.card
                    border.width: 1
                    border.color: Theme.alpha(Theme.p1, 0.4)
                }
                // The rows on view; their items are made once and kept (TillResultsModel).
                readonly property int count: page.till.resultRows.count
                visible: count > 0
                clip: true
                interactive: contentHeight > height
                boundsBehavior: Flickable.StopAtBounds
                contentWidth: width
                contentHeight: resultColumn.height
                // Fewer results than before: back within the rows, at once.
                function keepInRows() {
                    const most = Math.max(0, contentHeight - height)
                    if (contentY > most) contentY = most
                }
                onContentHeightChanged: keepInRows()
                onHeightChanged: keepInRows()
                // Scrolls the least that shows row `i` whole (where the column puts it, even
                // before it has).
                function showRow(i) {
                    const row = resultRepeater.itemAt(i)
                    if (!row || !row.visible) return
                    if (row.listTop < contentY) contentY = row.listTop
                    else if (row.listTop + row.height > contentY + height)
                        contentY = row.listTop + row.height - height
                }
                Column {
                    id: resultColumn
                    width: resultList.width
                    spacing: 2
                    Repeater {
                        id: resultRepeater
                        model: page.till.resultRows.places
                        delegate: TillResultRow {
                            id: resultRow
                            required property int index
                            required property var modelData
                            objectName: "tillResult" + index
                            width: resultList.width
                            visible: modelData.shown
                            // Off the view a row keeps its texts until it scrolls in, so a
                            // keystroke lays out only the rows on view. Its place is known
                            // from its index (the shown rows come first), before the column
                            // places it.
                            readonly property real listTop: index * (height + resultColumn.spacing)
                            readonly property bool onView: listTop + height > resultList.contentY
                                                           && listTop < resultList.contentY + resultList.mostHeight
                            Binding on initial {
                                when: resultRow.onView
                                value: resultRow.modelData.initial
                                restoreMode: Binding.RestoreNone
                            }
                            Binding on title {
                                when: resultRow.onView
                                value: resultRow.modelData.title
                                restoreMode: Binding.RestoreNone
                            }
                            Binding on variantName {
                                when: resultRow.onView
                                value: resultRow.modelData.variantName
                                restoreMode: Binding.RestoreNone
                            }
                            Binding on price {
                                when: resultRow.onView
                                value: resultRow.modelData.price
                                restoreMode: Binding.RestoreNone
                            }
                            highlighted: index === page.till.highlighted
                            onPicked: page.till.addResult(index)
                        }
                    }
                }
            }
        }
    }

    // ---- bill card ----
    // The bill's columns, narrower where the card is.
    readonly property bool tightColumns: billCard.width - 2 * billCard.padding < 560
    readonly property real qtyWidth: tightColumns ? 60 : 72
    readonly property real priceWidth: tightColumns ? 80 : 92
    readonly property real discountWidth: tightColumns ? 64 : 80
    readonly property real totalWidth: 92

    AppCard {
        id: billCard
        anchors.right: parent.right
        anchors.top: page.stacked ? searchCard.bottom : parent.top
        anchors.topMargin: page.stacked ? page.gap : 0
        width: page.stacked ? page.width : (page.width - page.gap) * (1 - page.searchShare)
        // As tall as the room (less the search card above it), so that the part under the
        // lines stays in view; never so short that fewer than two lines show.
        readonly property real fixedHeight: billActions.height + billTop.implicitHeight
                                            + billBottom.implicitHeight + 3 * billBody.spacing
                                            + 2 * padding
        readonly property real roomHeight: page.room - (page.stacked ? searchCard.height + page.gap : 0)
        // The lines' height before the view has made them (a line is at least 50 high), so
        // that a new line is made at once.
        readonly property real linesWanted: page.till.lineCount > 0
                                            ? Math.max(linesContent, page.till.lineCount * 50) : 0
        // The view's content height, taken after it changed: the view's own height decides
        // which lines it has made, and so what it measures.
        property real linesContent: 0
        readonly property real linesHeight: Math.max(Math.min(linesWanted, 100),
                                                     Math.min(linesWanted, roomHeight - fixedHeight))
        height: fixedHeight + linesHeight

        Column {
            id: billBody
            width: parent.width
            spacing: 14

        // The bill's own actions: a fresh start for the next customer, asked first
        // (Esc does the same); F7 puts the bill aside for the next customer.
        Flow {
            id: billActions
            objectName: "tillBillActions"
            width: parent.width
            spacing: 8
            // Placed at once, not at the next frame: a click that follows a change (a
            // bill held, the screen just opened) finds each chip where it is drawn.
            onWidthChanged: forceLayout()
            onVisibleChildrenChanged: forceLayout()
            AppButton {
                objectName: "tillHold"
                chip: true
                iconName: "clock"
                iconSize: 16
                text: qsTr("بل روکیں") + " (F7)"
                enabled: page.till.lineCount > 0
                onClicked: page.till.holdBill()
            }
            // Only while bills are held: the bill's actions keep to one row.
            AppButton {
                objectName: "tillHeldButton"
                visible: page.till.heldCount > 0
                chip: true
                iconName: "list"
                iconSize: 16
                text: qsTr("رکے ہوئے بل") + " (" + page.till.heldCount + ")"
                enabled: page.till.heldCount > 0
                onClicked: heldList.open()
            }
            // Part of the bill paid another way: its field comes under the payment.
            AppButton {
                objectName: "tillSplit"
                visible: page.till.lineCount > 0 && page.till.paymentMethods.length > 1
                chip: true
                iconName: "plus"
                iconSize: 16
                text: qsTr("دوسرے طریقے سے ادائیگی")
                onClicked: {
                    const others = page.till.paymentMethods.filter(m => m.id !== page.till.paymentMethodId)
                    if (others.length > 0) page.till.addOtherPayment(others[0].id)
                }
            }
            AppButton {
                objectName: "tillClear"
                visible: page.till.lineCount > 0
                chip: true
                iconName: "trash"
                iconSize: 16
                textColor: Theme.bad
                text: qsTr("بل صاف کریں")
                tooltip: App.help.tip(qsTr("بل صاف کریں"), "escape")
                onClicked: clearPrompt.ask()
            }
        }

        ColumnLayout {
            id: billTop
            width: parent.width
            spacing: 14

            // 1. the lines' headings, or the empty state
            ColumnLayout {
                objectName: "tillTable"
                visible: page.till.lineCount > 0
                Layout.fillWidth: true
                spacing: 6
                RowLayout {
                    objectName: "tillTableHeadings"
                    Layout.fillWidth: true
                    Layout.leftMargin: 6
                    Layout.rightMargin: 6
                    spacing: 8
                    AppText { Layout.fillWidth: true; text: qsTr("چیز"); color: Theme.muted; scale: 0.85; wrapMode: Text.NoWrap; elide: Text.ElideRight }
                    AppText { Layout.preferredWidth: page.qtyWidth; text: qsTr("تعداد"); color: Theme.muted; scale: 0.85; wrapMode: Text.NoWrap; elide: Text.ElideRight }
                    AppText { Layout.preferredWidth: page.priceWidth; text: qsTr("قیمت"); color: Theme.muted; scale: 0.85; wrapMode: Text.NoWrap; elide: Text.ElideRight }
                    AppText { Layout.preferredWidth: page.discountWidth; text: qsTr("رعایت"); color: Theme.muted; scale: 0.85; wrapMode: Text.NoWrap; elide: Text.ElideRight }
                    AppText {
                        Layout.preferredWidth: page.totalWidth
                        text: qsTr("کل")
                        color: Theme.muted
                        scale: 0.85
                        wrapMode: Text.NoWrap
                        horizontalAlignment: Text.AlignRight
                    }
                    Item { Layout.preferredWidth: 36 }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.line }
            }
            EmptyState {
                objectName: "tillEmpty"
                visible: page.till.lineCount === 0
                Layout.fillWidth: true
                icon: "cart"
                title: qsTr("ابھی کوئی چیز نہیں")
                detail: qsTr("اوپر سے چیز تلاش کریں یا بارکوڈ اسکین کریں")
            }
        }

        // Only the lines scroll; the selected line (last added or edited) is scrolled into
        // view and marked; + − Delete F3 act on it.
        ListView {
            id: linesView
            objectName: "tillLines"
            // Never hidden (an empty bill makes it 0 high): a hidden view would make a new
            // line's fields only at the next frame.
            width: parent.width
            height: billCard.linesHeight
            clip: true
            spacing: 6
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            // Lines out of view keep their fields, so F3 and the tests find them.
            cacheBuffer: 4000
            model: page.till.lines
            ScrollBar.vertical: ScrollBar { policy: linesView.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
            delegate: Item {
                objectName: "tillLine" + index
                readonly property bool selected: index === page.till.selectedLine
                readonly property alias line: lineRow
                width: linesView.width
                implicitHeight: lineRow.implicitHeight + 6
                height: implicitHeight
                TillLineRow {
                    id: lineRow
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 6
                    anchors.rightMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    qtyWidth: page.qtyWidth
                    priceWidth: page.priceWidth
                    discountWidth: page.discountWidth
                    totalWidth: page.totalWidth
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
                    // Enter in the line's fields confirms them and goes back to search.
                    Keys.onReturnPressed: page.focusSearch()
                    Keys.onEnterPressed: page.focusSearch()
                }
                Rectangle {
                    anchors.fill: parent
                    z: -1
                    radius: 10
                    color: parent.selected ? Theme.alpha(Theme.p1, 0.07) : "transparent"
                    border.width: parent.selected ? 1 : 0
                    border.color: Theme.alpha(Theme.p1, 0.35)
                }
            }
            function showSelected() {
                if (page.till.selectedLine >= 0 && page.till.selectedLine < count)
                    positionViewAtIndex(page.till.selectedLine, ListView.Contain)
            }
            onCountChanged: Qt.callLater(showSelected)
            onContentHeightChanged: Qt.callLater(function () { billCard.linesContent = linesView.contentHeight })
            // A new line's fields exist at once (F3 and a scan reach them), not a frame later.
            Connections {
                target: page.till.lines
                function onRowsInserted() { linesView.forceLayout() }
                function onModelReset() { linesView.forceLayout() }
            }
            onHeightChanged: {
                forceLayout()
                Qt.callLater(showSelected)
            }
            Connections {
                target: page.till
                function onSelectedLineChanged() { Qt.callLater(linesView.showSelected) }
            }
        }

        ColumnLayout {
            id: billBottom
            width: parent.width
            spacing: 14

            // 2. customer
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                AppText { text: qsTr("گاہک"); wrapMode: Text.NoWrap; color: Theme.muted }
                TillCustomerPicker {
                    id: customerPicker
                    objectName: "tillCustomer"
                    Layout.fillWidth: true
                    labels: [qsTr("عام گاہک")].concat(page.till.customers.map(c => c.label))
                    currentIndex: page.till.customerIndex
                    onActivated: function (i) {
                        page.till.customerId = i <= 0 ? "" : page.till.customers[i - 1].id
                    }
                    onFinished: page.focusSearch()
                    ToolTip.visible: hovered && !activeFocus
                    ToolTip.delay: 500
                    ToolTip.text: App.help.tip(qsTr("گاہک"), "customer")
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
                columns: billCard.width - 2 * billCard.padding < 480 ? 1 : 3
                columnSpacing: 10
                rowSpacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.alignment: Qt.AlignTop  // a field's mark below it moves no other
                    spacing: 4
                    AppText { text: qsTr("بل پر رعایت"); color: Theme.muted; scale: 0.9 }
                    TillNumberField {
                        id: discountField
                        objectName: "tillBillDiscount"
                        Layout.fillWidth: true
                        text: page.till.billDiscount
                        refused: page.till.billDiscountRefused
                        onTextEdited: page.till.billDiscount = text
                        Keys.onReturnPressed: page.focusSearch()
                        Keys.onEnterPressed: page.focusSearch()
                        ToolTip.visible: hovered
                        ToolTip.delay: 500
                        ToolTip.text: App.help.tip(qsTr("بل پر رعایت"), "discount")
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
                        id: receivedField
                        objectName: "tillReceived"
                        Layout.fillWidth: true
                        text: page.till.received
                        placeholderText: page.till.total
                        refused: page.till.receivedRefused
                        onTextEdited: page.till.received = text
                        // The cash is counted: Enter saves the bill.
                        Keys.onReturnPressed: page.saveBill(false)
                        Keys.onEnterPressed: page.saveBill(false)
                        ToolTip.visible: hovered
                        ToolTip.delay: 500
                        ToolTip.text: App.help.tip(qsTr("وصول رقم"), "received")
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

            // 3b. other methods' parts of a split payment; change comes from the received part.
            // The rows sit in a positioner of their own: Qt 6.4's layouts can touch a
            // Repeater's row that is being destroyed (clearing the bill from its prompt).
            Column {
                Layout.fillWidth: true
                visible: page.till.otherPayments.length > 0
                spacing: billBottom.spacing
                Repeater {
                    objectName: "tillOtherPayments"
                    model: page.till.otherPayments
                    delegate: RowLayout {
                        required property var modelData
                        required property int index
                        width: parent ? parent.width : 0
                        spacing: 10
                        AppText {
                            text: modelData.name
                            color: Theme.muted
                            wrapMode: Text.NoWrap
                        }
                        TillNumberField {
                            objectName: "tillOtherAmount" + index
                            Layout.fillWidth: true
                            text: modelData.amount
                            refused: page.till.otherPaymentsRefused[index] === true
                            onTextEdited: page.till.setOtherPaymentAmount(index, text)
                        }
                        AppButton {
                            objectName: "tillOtherRemove" + index
                            text: "×"
                            chip: true
                            onClicked: page.till.removeOtherPayment(index)
                        }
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
                            scale: Theme.narrow ? 1.5 : 1.9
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
            RowLayout {
                id: saveRow
                Layout.fillWidth: true
                spacing: 10
                AppButton {
                    id: saveButton
                    objectName: "tillSave"
                    tooltip: App.help.tip(qsTr("بل محفوظ کریں"), "save")
                    Layout.fillWidth: true
                    big: true
                    primary: true
                    iconName: "check"
                    text: qsTr("بل محفوظ کریں")
                    enabled: page.till.canSave && !page.till.saving
                    onClicked: page.till.save()
                }
                AppButton {
                    objectName: "tillSaveAndPrint"
                    big: true
                    iconName: "print"
                    text: qsTr("محفوظ کر کے پرنٹ کریں")
                    // The bill's one rule of what may be saved, as for Save.
                    enabled: page.till.canSave && !page.till.saving
                    onClicked: page.till.saveAndPrint()
                }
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
                    AppText {
                        objectName: "tillPrintFailed"
                        visible: App.receipt.printFailed
                        text: qsTr("رسید نہیں چھپی")
                        color: Theme.bad
                        scale: 0.85
                        wrapMode: Text.NoWrap
                    }
                    AppButton {
                        objectName: "tillPrint"
                        iconName: App.receipt.printing ? "sync" : "print"
                        spinning: App.receipt.printing
                        text: qsTr("پرنٹ")
                        chip: true
                        onClicked: page.till.printLastBill()
                    }
                }
            }
        }
        }
    }

    // ---- held bills ----
    Shortcut {
        sequences: App.help.sequences("hold")
        enabled: page.visible
        onActivated: page.till.holdBill()
    }
    TillHeldList {
        id: heldList
        objectName: "tillHeldList"
        till: page.till
        onClosed: page.focusSearch()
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
        onClosed: Qt.callLater(page.focusSearch)
    }
    // The name prompt hands over to the phone prompt, or ends the new customer.
    Connections {
        target: namePrompt
        function onClosed() { Qt.callLater(page.focusSearch) }
    }

    // ---- clearing the bill ----
    TillConfirmPrompt {
        id: clearPrompt
        objectName: "tillClearPrompt"
        title: qsTr("یہ بل صاف کر دیں؟")
        confirmText: qsTr("بل صاف کریں")
        confirmIcon: "trash"
        onConfirmed: page.till.clearBill()
        onClosed: Qt.callLater(page.focusSearch)
    }
}
