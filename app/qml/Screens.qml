import QtQuick
import Quendrix

// The current screen. A screen is made the first time it is shown and then kept,
// so its own state (scroll, typed text) survives going to another screen and back.
Column {
    id: screens
    Repeater {
        model: [
            { name: "loading", source: "Loading.qml" },
            { name: "setup", source: "setup/SetupPage.qml" },
            { name: "home", source: "home/HomePage.qml" },
            { name: "pos", source: "till/TillPage.qml" },
            { name: "bills", source: "bills/BillsPage.qml" },
            { name: "milk", source: "milk/MilkPage.qml" },
            { name: "printer", source: "printer/PrinterPage.qml" },
            { name: "milkbills", source: "milkbills/MilkBillsPage.qml" },
            { name: "billdetail", source: "billdetail/BillDetailPage.qml" },
            { name: "shift", source: "shift/ShiftPage.qml" },
            { name: "customers", source: "customers/CustomersPage.qml" },
            { name: "cashiers", source: "lock/CashiersPage.qml" }
        ]
        delegate: Loader {
            required property var modelData
            readonly property bool shown: App.screen === modelData.name
            property bool seen: false
            objectName: modelData.name + "Screen"
            width: screens.width
            active: shown || seen
            visible: shown
            source: modelData.source
            onShownChanged: if (shown) seen = true
            Component.onCompleted: if (shown) seen = true
        }
    }
}
