import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The PDF pages: a thumbnail of every page to pick from (several pages open as
// documents of their own; in single-page mode one page goes into the current
// page), and the side panel's box, size and resolution. The controller
// (OpenPdfController) lists the file 300 ms after the dialog shows; open hands
// it the result map, which the loader reads.
UiDialog {
    id: dialog

    pageName: "KvPdfFileOpenDialog.qml"
    title: Tr.s("IDS_PDF_OPEN_TITLE", "Open PDF")
    cardWidth: 860
    cardHeight: 600
    autoClose: false

    readonly property var pdf: typeof OpenPdfController !== "undefined" ? OpenPdfController : null
    readonly property var pages: typeof openPdfViewModel !== "undefined" ? openPdfViewModel : null
    readonly property int documentLimit: 20
    property bool singleMode: false
    property int openCount: 0
    property int chosenCount: 0
    // The page list arrived (or the wait for it gave up).
    property bool listed: false
    property int lastPlainClick: -1

    confirmEnabled: chosenCount > 0

    function countChosen() {
        var n = 0
        for (var i = 0; pages && i < pages.length(); ++i) {
            if (pages.get(i, "selected_flag") === true)
                ++n
        }
        chosenCount = n
    }

    function showLimit() {
        if (host)
            host.showMessage(Tr.s("IDS_SETUP_MSG_TITLE", "Message"),
                             Tr.s("IDS_DOCUMENT_OPEN_PDF_MAX", "Up to 20 documents can be opened at the same time, please close some documents and try again!"),
                             "OK", "INFO")
    }

    // Selects (on) or deselects one page, keeping the numbers of the chosen
    // pages in the order they were chosen. False when the limit refused it.
    function choose(row, on) {
        if (!pages || !pdf || row < 0 || row >= pages.length())
            return false
        if (singleMode) {
            if (on)
                pdf.openPdfClickSingleImage(row)
            countChosen()
            return true
        }
        var selected = pages.get(row, "selected_flag") === true
        if (selected === on)
            return true
        if (on) {
            if (chosenCount + openCount >= documentLimit) {
                showLimit()
                return false
            }
            pages.setItemValue(row, "sortId", chosenCount + 1)
        } else {
            var number = pages.get(row, "sortId")
            pages.setItemValue(row, "sortId", 0)
            pdf.openPdfDecPicIndex(number)
        }
        pdf.openPdfClickImage(row, on)
        countChosen()
        return true
    }

    function clicked(row, shift) {
        if (singleMode || !shift || lastPlainClick < 0) {
            choose(row, singleMode || pages.get(row, "selected_flag") !== true)
            lastPlainClick = row
            return
        }
        var from = Math.min(lastPlainClick, row)
        var to = Math.max(lastPlainClick, row)
        for (var i = from; i <= to; ++i) {
            if (!choose(i, true))
                break
        }
    }

    function selectAll() {
        if (pdf)
            pdf.openPdfSelectOrClearAll(true, openCount)
        countChosen()
    }
    function deselectAll() {
        if (pdf)
            pdf.openPdfSelectOrClearAll(false)
        countChosen()
    }

    Connections {
        target: dialog.pdf
        ignoreUnknownSignals: true
        function onNotifPdfBeenObtained(iWidth, iHeight) {
            tool.setPixelSize(iWidth, iHeight)
            dialog.listed = true
            dialog.countChosen()
        }
    }

    Timer {
        id: listTimer
        interval: 300
        onTriggered: {
            giveUp.start()
            if (dialog.pdf)
                dialog.pdf.buildOpenPdfViewModel(dialog.param("file") || "")
            dialog.countChosen()
        }
    }
    Timer {
        id: giveUp
        interval: 15000
        onTriggered: dialog.listed = true
    }

    onPageDataArrived: {
        singleMode = param("mode") === "1"
        openCount = Number(param("count")) || 0
        tool.name = param("fileName") || ""
        listed = false
        listTimer.start()
    }

    onConfirmRequested: {
        if (chosenCount === 0)
            return
        var results = {
            "modal_result": "confirm",
            "pdf_name": tool.name,
            "pdf_width": tool.pixelWidth,
            "pdf_height": tool.pixelHeight,
            "pdf_dpi": singleMode ? 72 : (tool.dpi > 0 ? tool.dpi : 300),
            "pdf_box": tool.boxIndex,
            "pdf_colorMode": tool.colourMode,
            "pdf_bit": tool.bitIndex,
            "pdf_locked": tool.locked
        }
        if (pdf)
            pdf.setParaForOpen(results)
        accept(results)
    }
    onCancelRequested: {
        if (pdf)
            pdf.pdfViewModelClear()
        reject()
    }

    RowLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.gapS

            Flow {
                Layout.fillWidth: true
                visible: !dialog.singleMode
                spacing: Theme.gapS
                UiLabel {
                    role: "caption"
                    text: Tr.s("IDS_PDF_CHOSEN", "%1 pages chosen").arg(dialog.chosenCount)
                }
                QQC.Button {
                    objectName: "pdfSelectAll"
                    text: Tr.s("IDS_SELECT_ALL", "select all")
                    onClicked: dialog.selectAll()
                }
                QQC.Button {
                    objectName: "pdfDeselect"
                    text: Tr.s("IDS_DESELECT", "Deselect")
                    onClicked: dialog.deselectAll()
                }
            }
            GridView {
                id: pageGrid
                objectName: "pdfPageGrid"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                cellWidth: Theme.w(150)
                cellHeight: Theme.w(170)
                model: dialog.pages
                delegate: Item {
                    objectName: "pdfPage" + index
                    width: pageGrid.cellWidth
                    height: pageGrid.cellHeight
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: Theme.gapS / 2
                        radius: 4
                        color: "transparent"
                        border.width: model.selected_flag === true ? 3 : 1
                        border.color: model.selected_flag === true ? Theme.colors.btnPrimaryNormal : Theme.colors.dialogBd
                        Image {
                            anchors.centerIn: parent
                            anchors.verticalCenterOffset: -Theme.gapS
                            source: model.imageUrl || ""
                            cache: false
                            asynchronous: false
                        }
                        UiLabel {
                            anchors.bottom: parent.bottom
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: String(model.numberId)
                        }
                        Rectangle {
                            visible: model.selected_flag === true && !dialog.singleMode
                            width: Theme.w(22); height: width; radius: width / 2
                            anchors.right: parent.right
                            anchors.top: parent.top
                            anchors.margins: 4
                            color: Theme.colors.btnPrimaryNormal
                            UiLabel {
                                anchors.centerIn: parent
                                color: "white"
                                text: String(model.sortId)
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: dialog.clicked(index, (mouse.modifiers & Qt.ShiftModifier) !== 0)
                    }
                }
                QQC.BusyIndicator {
                    anchors.centerIn: parent
                    running: !dialog.listed
                    visible: running
                }
            }
        }
        QQC.ScrollView {
            id: toolScroll
            Layout.preferredWidth: Math.min(Theme.w(240), dialog.width * 0.4)
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth
            KvPdfFileOpenRightTool {
                id: tool
                width: toolScroll.availableWidth
                singleMode: dialog.singleMode
                onBoxChosen: if (dialog.pdf) dialog.pdf.setBox(index)
                onDpiChosen: if (dialog.pdf) dialog.pdf.setDpi(dpi)
            }
        }
    }
}
