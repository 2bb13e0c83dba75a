import QtQuick
import Quendrix

// The setup form: step "login" (login, password, two-step code) or step "choose"
// (the businesses of the account).
Item {
    id: form
    objectName: "setupForm"
    readonly property var setup: App.models.setup
    readonly property real pad: Theme.narrow ? 22 : 34
    readonly property real padBottom: Theme.narrow ? 22 : 26
    property bool showPassword: false
    // Set from the letters typed into the password: upper case without Shift.
    property bool capsLockOn: false
    implicitHeight: (setup.step === "choose" ? choose.implicitHeight : login.implicitHeight)
                    + pad + padBottom

    function submit() {
        if (!setup.canSubmit || setup.linking) {
            if (loginField.text.length === 0) loginField.input.forceActiveFocus();
            else if (passwordField.text.length === 0) passwordField.input.forceActiveFocus();
            return;
        }
        setup.signIn("");
    }

    component StepIcon: GradientBox {
        property alias icon: glyph.name
        width: 56
        height: 56
        radius: 18
        angle: 135
        stops: [[0, Theme.p1], [1, Theme.p3]]
        Icon {
            id: glyph
            anchors.centerIn: parent
            size: 28
            color: "white"
        }
    }

    Column {
        id: login
        objectName: "setupLoginStep"
        visible: form.setup.step !== "choose"
        x: form.pad
        y: form.pad
        width: form.width - 2 * form.pad
        spacing: 10

        StepIcon { icon: "user"; anchors.left: parent.left }
        AppText {
            width: parent.width
            text: qsTr("اپنے اکاؤنٹ سے لاگ اِن کریں")
            scale: 1.35
            bold: true
        }
        AppText {
            width: parent.width
            text: qsTr("وہی ای میل یا موبائل اور پاس ورڈ جو آپ ویب سائٹ پر استعمال کرتے ہیں۔ بس ایک بار۔")
            color: Theme.muted
        }
        AppField {
            id: loginField
            objectName: "setupLogin"
            width: parent.width
            label: qsTr("ای میل یا موبائل")
            icon: "user"
            ltr: true
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: form.setup.login
            onTextChanged: form.setup.login = text
            onAccepted: form.submit()
        }
        AppField {
            id: passwordField
            objectName: "setupPassword"
            width: parent.width
            label: qsTr("پاس ورڈ")
            icon: "lock"
            ltr: true
            echoMode: form.showPassword ? TextInput.Normal : TextInput.Password
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            text: form.setup.password
            onTextChanged: form.setup.password = text
            onAccepted: form.submit()
            onKeyPressed: (event) => {
                const letter = event.text.length === 1 && event.text.toUpperCase() !== event.text.toLowerCase()
                if (!letter) return
                const shifted = (event.modifiers & Qt.ShiftModifier) !== 0
                form.capsLockOn = (event.text === event.text.toUpperCase()) !== shifted
            }
            AppButton {
                objectName: "setupShowPassword"
                chip: true
                iconName: form.showPassword ? "eyeoff" : "eye"
                Accessible.name: form.showPassword ? qsTr("پاس ورڈ چھپائیں") : qsTr("پاس ورڈ دکھائیں")
                focusPolicy: Qt.NoFocus
                // At the end side of the field, over its inner space.
                parent: passwordField.input
                anchors.verticalCenter: parent.verticalCenter
                x: Theme.rtl ? 4 : parent.width - width - 4
                onClicked: form.showPassword = !form.showPassword
            }
        }
        AppText {
            objectName: "setupCapsLock"
            visible: form.capsLockOn && passwordField.input.activeFocus
            width: parent.width
            text: qsTr("کیپس لاک آن ہے")
            color: Theme.bad
            scale: 0.85
        }
        AppField {
            id: codeField
            objectName: "setupTwoStep"
            visible: form.setup.twoStepShown
            width: parent.width
            label: qsTr("دو قدمی لاگ اِن کا کوڈ")
            icon: "shield"
            ltr: true
            inputMethodHints: Qt.ImhDigitsOnly
            text: form.setup.twoFactorCode
            onTextChanged: form.setup.twoFactorCode = text
            onAccepted: form.submit()
            onVisibleChanged: if (visible) input.forceActiveFocus()
        }
        AppButton {
            objectName: "setupSubmit"
            width: parent.width
            primary: true
            big: true
            iconName: form.setup.linking ? "sync" : "check"
            spinning: form.setup.linking
            text: qsTr("لاگ اِن")
            enabled: !form.setup.linking
            onClicked: form.submit()
        }
        AppButton {
            objectName: "setupGiveUpUnsent"
            visible: form.setup.unsentToLose > 0 && !form.setup.giveUpAsked
            width: parent.width
            iconName: "alert"
            text: qsTr("پھر بھی نئے کاروبار سے جوڑیں (%1 تبدیلیاں ضائع ہوں گی)").arg(form.setup.unsentToLose)
            enabled: !form.setup.linking
            onClicked: form.setup.askGiveUpUnsent()
        }
        // The second question: nothing is lost until it is answered yes.
        Rectangle {
            objectName: "setupGiveUpQuestion"
            visible: form.setup.giveUpAsked
            width: parent.width
            height: visible ? question.implicitHeight + 24 : 0
            radius: 12
            color: Theme.alpha(Theme.bad, 0.08)
            border.width: 1
            border.color: Theme.alpha(Theme.bad, 0.35)
            Column {
                id: question
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 10
                AppText {
                    width: parent.width
                    color: Theme.badText
                    bold: true
                    text: qsTr("کیا واقعی یہ %1 تبدیلیاں مٹا دیں؟ یہ کبھی ویب سائٹ تک نہیں پہنچیں گی اور واپس نہیں آ سکتیں۔").arg(form.setup.unsentToLose)
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    AppButton {
                        objectName: "setupGiveUpConfirm"
                        iconName: "trash"
                        textColor: Theme.badText
                        text: qsTr("ہاں، مٹا کر نئے کاروبار سے جوڑیں")
                        enabled: !form.setup.linking
                        onClicked: form.setup.linkGivingUpUnsent()
                    }
                    AppButton {
                        objectName: "setupGiveUpCancel"
                        primary: true
                        text: qsTr("نہیں، تبدیلیاں رکھیں")
                        onClicked: form.setup.keepUnsent()
                    }
                }
            }
        }
        AppField {
            id: pairField
            objectName: "setupPairCode"
            width: parent.width
            label: qsTr("یا جوڑنے کا کوڈ")
            placeholder: "ABCD-1234"
            icon: "link"
            ltr: true
            inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
            text: form.setup.pairCode
            onTextChanged: form.setup.pairCode = text
            onAccepted: form.setup.pairTyped()
        }
        AppButton {
            objectName: "setupPairSubmit"
            width: parent.width
            iconName: form.setup.retryShown ? "sync" : "link"
            text: form.setup.retryShown ? qsTr("اسی کوڈ سے دوبارہ کوشش کریں") : qsTr("کوڈ سے جوڑیں")
            enabled: !form.setup.linking && form.setup.pairCode.length > 0
            onClicked: form.setup.pairTyped()
        }
        AppField {
            id: nameField
            objectName: "setupDeviceName"
            width: parent.width
            label: qsTr("اس آلے کا نام")
            icon: "device"
            text: form.setup.deviceName
            onEditingFinished: form.setup.deviceName = text
            // Enter sends the form before the field's editing ends: the name is taken first.
            onAccepted: {
                form.setup.deviceName = text
                form.submit()
            }
        }
        AppButton {
            objectName: "setupBackHome"
            visible: App.linked
            anchors.left: parent.left
            chip: true
            iconName: "home"
            text: qsTr("ہوم")
            onClicked: App.navigate("home")
        }
        Row {
            objectName: "setupHint"
            width: parent.width
            spacing: 6
            topPadding: 4
            Icon {
                name: "info"
                size: 15
                color: Theme.muted
                y: 4
            }
            AppText {
                width: parent.width - 21
                text: form.setup.noAccountHint
                color: Theme.muted
                scale: 0.85
            }
        }
    }

    Column {
        id: choose
        objectName: "setupChooseStep"
        visible: form.setup.step === "choose"
        x: form.pad
        y: form.pad
        width: form.width - 2 * form.pad
        spacing: 12

        StepIcon { icon: "store"; anchors.left: parent.left }
        AppText {
            width: parent.width
            text: qsTr("کون سا کاروبار کھولیں؟")
            scale: 1.35
            bold: true
        }
        Column {
            objectName: "bizList"
            width: parent.width
            spacing: 8
            Repeater {
                model: form.setup.businesses
                delegate: AppButton {
                    id: biz
                    required property var modelData
                    required property int index
                    objectName: "biz_" + index
                    width: parent.width
                    enabled: !form.setup.linking
                    onClicked: form.setup.signIn(modelData.code)
                    background: Rectangle {
                        radius: 16
                        color: Theme.soft
                        border.width: 1
                        border.color: biz.hovered && biz.enabled ? Theme.p1 : Theme.line
                    }
                    topPadding: 12
                    bottomPadding: 12
                    leftPadding: 12
                    rightPadding: 12
                    contentItem: Row {
                        spacing: 12
                        GradientBox {
                            width: 38
                            height: 38
                            radius: 12
                            angle: 135
                            stops: [[0, Theme.p1], [1, Theme.p2]]
                            Icon {
                                anchors.centerIn: parent
                                name: "store"
                                size: 20
                                color: "white"
                            }
                        }
                        Column {
                            anchors.verticalCenter: parent.verticalCenter
                            width: biz.width - 74
                            AppText {
                                width: parent.width
                                text: biz.modelData.name
                                bold: true
                            }
                            AppText {
                                width: parent.width
                                text: biz.modelData.code
                                color: Theme.muted
                                scale: 0.8
                                font.family: Theme.latinFont
                                LayoutMirroring.enabled: false
                                horizontalAlignment: Theme.rtl ? Text.AlignRight : Text.AlignLeft
                            }
                        }
                    }
                }
            }
        }
        AppButton {
            objectName: "setupBack"
            anchors.left: parent.left
            chip: true
            text: qsTr("واپس")
            onClicked: form.setup.backToLogin()
        }
    }
}
