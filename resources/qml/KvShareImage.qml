import QtQuick 2.15
import QtQuick.Layouts 1.15
import com.kestrova.KvQrcode 1.0
import Velmora.Ui 1.0

// Sharing a picture as a link: the current page, or the last picture chosen
// for batch work, goes to the share service for the chosen time; the link it
// answers is shown as text and as a QR code to scan.
UiDialog {
    id: page

    readonly property var win: typeof appMainWindow !== "undefined" ? appMainWindow : null
    property string source: "page"
    property bool waiting: false
    property string link: ""
    property string failure: ""

    pageName: "KvShareImage.qml"
    title: Tr.s("IDS_SHARE_TITLE", "Share")
    cardWidth: 520
    cardHeight: 520
    autoClose: false
    confirmText: Tr.s("IDS_SHARE_CREATE_LINK", "Create link")
    confirmEnabled: !!win && !waiting
    initialFocusItem: pageTab

    function picture() {
        if (!win)
            return ""
        return source === "page" ? win.createCloudPrintFile() : win.doPageMoreImageGetfileOne()
    }

    onPageDataArrived: {
        waiting = false
        link = ""
        failure = ""
        source = param("picResource") === "edit" ? "page" : "batch"
        if (win)
            win.checkShareDir()
    }
    onConfirmRequested: {
        var path = picture()
        link = ""
        failure = ""
        if (path === "" || !win.createShareLink(path, period.currentIndex)) {
            failure = Tr.s("IDS_SHARE_NOTHING", "There is no picture to share, or you are not logged in.")
            return
        }
        waiting = true
    }
    onCancelRequested: reject()

    Connections {
        target: page.win
        function onHttpPostEnd(apiType, strReply) {
            if (apiType !== "createShareLink" || !page.waiting)
                return
            page.waiting = false
            var reply = null
            try { reply = JSON.parse(strReply) } catch (e) { reply = null }
            // The link comes as the data itself or as its "url".
            var url = ""
            if (reply && reply.code === 0 && reply.data)
                url = typeof reply.data === "string" ? reply.data
                                                     : (typeof reply.data.url === "string" ? reply.data.url : "")
            if (url !== "")
                page.link = url
            else
                page.failure = Tr.s("IDS_NETWORK_ERROR", "Network error, please try again!")
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.gapS
            UiTabButton {
                id: pageTab
                objectName: "sharePageTab"
                text: Tr.s("IDS_SHARE_CURRENT_PAGE", "Current page")
                checked: page.source === "page"
                onClicked: page.source = "page"
            }
            UiTabButton {
                objectName: "shareBatchTab"
                text: Tr.s("IDS_SHARE_BATCH_PICTURE", "Batch picture")
                checked: page.source === "batch"
                onClicked: page.source = "batch"
            }
        }

        UiComboBox {
            id: period
            objectName: "sharePeriod"
            Layout.fillWidth: true
            label: Tr.s("IDS_SHARE_PERIOD", "Valid for")
            model: [Tr.s("IDS_SHARE_PERIOD_DAY", "1 day"), Tr.s("IDS_SHARE_PERIOD_WEEK", "7 days"),
                    Tr.s("IDS_SHARE_PERIOD_MONTH", "30 days"), Tr.s("IDS_SHARE_PERIOD_FOREVER", "Permanent")]
            currentIndex: 1
            Accessible.name: label
        }

        Rectangle {
            objectName: "shareQrArea"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Theme.w(200)
            Layout.preferredHeight: Theme.w(200)
            color: "white"
            visible: page.link !== ""
            KvQrcode {
                objectName: "shareQrcode"
                anchors.fill: parent
                anchors.margins: Theme.w(10)
                qrcode: page.link
            }
        }

        UiTextField {
            objectName: "shareLink"
            Layout.fillWidth: true
            visible: page.link !== ""
            label: Tr.s("IDS_SHARE_LINK", "Link")
            text: page.link
            readOnly: true
        }

        UiLabel {
            objectName: "shareState"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            visible: text !== ""
            text: page.waiting ? Tr.s("IDS_SHARE_WAITING", "Creating the link…") : page.failure
        }

        Item { Layout.fillHeight: true }
    }
}
