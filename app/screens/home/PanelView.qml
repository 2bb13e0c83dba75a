import QtQuick
import QtQuick.Layouts
import QtWebEngine
import Quendrix

// The website panel over the whole window. The page gets no way into the app: no
// channel to the host, a profile of its own kept in memory, and every navigation (frames,
// redirects and new windows too) only within the service's website (PanelModel::mayLoad).
// A link to the app's own origin, or our back button, brings the till back.
Rectangle {
    id: panel
    objectName: "panelView"
    color: Theme.bg

    LayoutMirroring.enabled: Theme.rtl
    LayoutMirroring.childrenInherit: true

    // Nothing under the panel may be clicked, scrolled or typed into while it shows.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: function (wheel) { wheel.accepted = true }
    }
    Component.onCompleted: web.forceActiveFocus()

    Rectangle {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 52
        color: Theme.card
        border.width: 1
        border.color: Theme.line

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            spacing: 10
            AppButton {
                objectName: "panelBack"
                iconName: "home"
                chip: true
                text: qsTr("ہوم")
                onClicked: App.models.panel.close()
            }
            AppText {
                Layout.fillWidth: true
                text: web.title
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
                bold: true
            }
            Icon {
                visible: web.loading
                name: "sync"
                spinning: web.loading
                color: Theme.p1
            }
        }
    }

    WebEngineProfile {
        id: profile
        offTheRecord: true
        onDownloadRequested: function (download) { download.cancel() }
        Component.onCompleted: App.models.panel.guardProfile(profile)
    }

    WebEngineView {
        id: web
        objectName: "panelWeb"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        profile: profile
        url: App.models.panel.url
        settings.javascriptCanOpenWindows: false
        settings.javascriptCanAccessClipboard: false
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.pluginsEnabled: false
        settings.screenCaptureEnabled: false
        settings.allowRunningInsecureContent: false

        onNavigationRequested: function (request) {
            if (App.models.panel.leadsBack(request.url)) {
                request.reject()
                App.models.panel.close()
            } else if (!App.models.panel.mayLoad(request.url)) {
                request.reject()
            }
        }
        onNewWindowRequested: function (request) {
            if (App.models.panel.leadsBack(request.requestedUrl))
                App.models.panel.close()
            else if (App.models.panel.mayLoad(request.requestedUrl))
                web.url = request.requestedUrl
        }
        onFeaturePermissionRequested: function (securityOrigin, feature) {
            web.grantFeaturePermission(securityOrigin, feature, false)
        }
    }
}
