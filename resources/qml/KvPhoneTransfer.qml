import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import com.kestrova.KvQrcode 1.0
import Velmora.Ui 1.0

// Phone transfer: the pairing code a phone scans, sending a picture to a
// phone, the transfers with Accept and Decline for offers that wait, and the
// files received so far with their thumbnails.
UiDialog {
    id: page

    readonly property var app: typeof appInstance !== "undefined" ? appInstance : null

    pageName: "KvPhoneTransfer.qml"
    title: Tr.s("IDS_PHONE_TRANSFER", "Phone transfer")
    cardWidth: 860
    cardHeight: 560
    showConfirm: false
    cancelText: Tr.s("IDS_BTN_CLOSE", "Close")
    onCancelRequested: reject()

    readonly property var window: typeof appMainWindow !== "undefined" ? appMainWindow : null
    // The files received so far: each sender's folder, newest first.
    property var received: []

    function refreshReceived() {
        if (!page.window)
            return
        var rows = []
        var entries = page.window.getDownloadEntryList()
        for (var i = 0; i < entries.length; ++i) {
            var files = page.window.getDownloadFileList(entries[i], "")
            for (var j = 0; j < files.length; ++j)
                rows.push(files[j])
        }
        page.received = rows
    }

    Component.onCompleted: refreshReceived()

    Connections {
        target: page.app ? page.app.sendFileModel : null
        ignoreUnknownSignals: true
        function onDataChanged() { page.refreshReceived() }
        function onRowsInserted() { page.refreshReceived() }
    }

    // What a row's codes mean to the user.
    function stateText(asreceiver, status, result, transfering) {
        if (transfering)
            return asreceiver ? Tr.s("IDS_TRANSFER_RECEIVING", "Receiving") : Tr.s("IDS_TRANSFER_SENDING", "Sending")
        if (status === -1)
            return Tr.s("IDS_TRANSFER_CONNECTING", "Connecting")
        if (status === 0)
            return Tr.s("IDS_TRANSFER_WAITING", "Waiting for you")
        if (status === 1)
            return Tr.s("IDS_TRANSFER_OFFERED", "Waiting for the phone")
        if (result === 200)
            return Tr.s("IDS_TRANSFER_DONE", "Done")
        if (result === 500)
            return asreceiver ? Tr.s("IDS_TRANSFER_DECLINED", "Declined") : Tr.s("IDS_TRANSFER_REFUSED", "Refused by the phone")
        if (status === 3 && result === 0)
            return Tr.s("IDS_TRANSFER_ACCEPTED", "Accepted")
        return Tr.s("IDS_TRANSFER_FAILED", "Failed") + " (" + result + ")"
    }

    // The page scrolls where the window leaves the card less than its height.
    Flickable {
        id: scroller
        anchors.fill: parent
        implicitWidth: grid.implicitWidth
        implicitHeight: Math.min(grid.implicitHeight, Math.max(Theme.target, page.bodyRoom))
        contentWidth: width
        contentHeight: Math.max(height, grid.implicitHeight)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        QQC.ScrollBar.vertical: QQC.ScrollBar {
            policy: scroller.contentHeight > scroller.height ? QQC.ScrollBar.AlwaysOn : QQC.ScrollBar.AsNeeded
        }

        // Side by side when the page is wide enough, else the list below.
        GridLayout {
            id: grid
            width: scroller.width
            height: scroller.contentHeight
            columns: width >= pairing.implicitWidth + Theme.w(380) + Theme.gapL ? 2 : 1
            columnSpacing: Theme.gapL
            rowSpacing: Theme.gapL

            ColumnLayout {
                id: pairing
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: false
                spacing: Theme.gapM

                UiLabel {
                    role: "heading"
                    text: Tr.s("IDS_TRANSFER_SCAN", "Scan with the phone")
                }
                Rectangle {
                    Layout.preferredWidth: Theme.w(220)
                    Layout.preferredHeight: Theme.w(220)
                    color: "white"
                    KvQrcode {
                        objectName: "transferQrcode"
                        anchors.fill: parent
                        anchors.margins: Theme.w(12)
                        qrcode: page.app ? page.app.qrcodeString : ""
                    }
                }
                UiLabel {
                    role: "caption"
                    text: page.app && page.app.userIMLogined ? Tr.s("IDS_TRANSFER_ONLINE", "Connected to the relay")
                                                             : Tr.s("IDS_TRANSFER_OFFLINE", "Not connected to the relay")
                }
                UiTextField {
                    id: target
                    objectName: "transferTarget"
                    Layout.preferredWidth: Theme.w(300)
                    label: Tr.s("IDS_TRANSFER_TARGET", "Phone account")
                    text: page.app ? (page.app.currentTarget || page.app.recentTarget[0] || page.app.loginUserName) : ""
                }
                UiTextField {
                    id: picture
                    objectName: "transferPicture"
                    Layout.preferredWidth: Theme.w(300)
                    label: Tr.s("IDS_TRANSFER_PICTURE", "Picture to send")
                    placeholder: "/home/..."
                }
                UiButton {
                    objectName: "transferSend"
                    text: Tr.s("IDS_TRANSFER_SEND", "Send to the phone")
                    enabled: !!page.app && picture.text.trim() !== "" && target.text.trim() !== ""
                    onClicked: {
                        page.app.setFilePath(picture.text.trim())
                        page.app.currentTarget = target.text.trim()
                        page.app.sendSelectedFile()
                    }
                }
            }

            ListView {
                id: list
                objectName: "transferList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: Theme.w(300)
                Layout.minimumHeight: Theme.w(200)
                clip: true
                spacing: Theme.gapS
                model: page.app ? page.app.sendFileModel : null
                delegate: Rectangle {
                    width: ListView.view ? ListView.view.width : 0
                    height: Theme.w(64)
                    radius: Theme.px(4)
                    color: Theme.colors.darkBg
                    RowLayout {
                        anchors.fill: parent
                        anchors.margins: Theme.gapS
                        spacing: Theme.gapM
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            UiLabel {
                                Layout.fillWidth: true
                                text: (asreceiver ? "\u2193 " : "\u2191 ") + filename
                            }
                            UiLabel {
                                Layout.fillWidth: true
                                role: "caption"
                                text: (asreceiver ? Tr.s("IDS_TRANSFER_FROM", "from") : Tr.s("IDS_TRANSFER_TO", "to")) + " "
                                      + peername + " \u00b7 " + (sendtype === 1 ? Tr.s("IDS_TRANSFER_DIRECT", "direct")
                                                                               : Tr.s("IDS_TRANSFER_RELAY", "relay"))
                                      + " \u00b7 " + modifieddate
                            }
                        }
                        UiLabel {
                            objectName: "transferState"
                            text: page.stateText(asreceiver, status, result, transfering)
                        }
                        UiButton {
                            visible: asreceiver && status === 0
                            text: Tr.s("IDS_TRANSFER_ACCEPT", "Accept")
                            onClicked: page.app.acceptFile(guid, peername, true, sendtype === 1, filename, fileurl)
                        }
                        UiButton {
                            visible: asreceiver && status === 0
                            kind: "flat"
                            text: Tr.s("IDS_TRANSFER_DECLINE", "Decline")
                            onClicked: page.app.acceptFile(guid, peername, false, sendtype === 1, filename, fileurl)
                        }
                    }
                }
                UiLabel {
                    anchors.centerIn: parent
                    visible: list.count === 0
                    role: "caption"
                    text: Tr.s("IDS_TRANSFER_NONE", "No transfers yet")
                }
            }

            ColumnLayout {
                Layout.columnSpan: grid.columns
                Layout.fillWidth: true
                spacing: Theme.gapS
                UiLabel {
                    role: "heading"
                    text: Tr.s("IDS_TRANSFER_RECEIVED", "Received files")
                }
                ListView {
                    id: receivedList
                    objectName: "receivedList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.w(96)
                    orientation: ListView.Horizontal
                    clip: true
                    spacing: Theme.gapM
                    model: page.received
                    delegate: ColumnLayout {
                        width: Theme.w(96)
                        spacing: 0
                        Image {
                            objectName: "receivedThumb"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: Theme.w(64)
                            Layout.preferredHeight: Theme.w(64)
                            sourceSize.width: Theme.w(64)
                            sourceSize.height: Theme.w(64)
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                            cache: false
                            source: modelData.thumb_url
                        }
                        UiLabel {
                            Layout.fillWidth: true
                            role: "caption"
                            horizontalAlignment: Text.AlignHCenter
                            elide: Text.ElideMiddle
                            elidesOnPurpose: true
                            text: modelData.name
                        }
                    }
                    UiLabel {
                        anchors.centerIn: parent
                        visible: receivedList.count === 0
                        role: "caption"
                        text: Tr.s("IDS_TRANSFER_RECEIVED_NONE", "Nothing received yet")
                    }
                }
            }
        }
    }
}
