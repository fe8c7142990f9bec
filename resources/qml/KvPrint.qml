import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// Printing: the document's current page ("docType=normalImg") or a finished
// collage ("docType=puzzleImg", whose picture arrives with
// notifyPuzzleImgSaved) previewed on a paper of the chosen size, with the
// printer, paper, orientation, sizing mode, alignment, scale and copies.
// Print prints at once and closes; Setup opens the system print dialog
// (which also prints to a PDF file) and closes only when it printed.
UiDialog {
    id: dialog

    pageName: "KvPrint.qml"
    title: Tr.s("IDS_PRINT", "Print")
    cardWidth: 1080
    cardHeight: 680
    autoClose: false
    confirmText: Tr.s("IDS_PRINT", "Print")
    initialFocusItem: printerBox

    readonly property string docType: {
        var type = param("docType")
        return type === null || type === "" ? "normalImg" : type
    }
    readonly property var modes: ["trueSize", "freeScale", "autoFit", "widthFit", "heightFit", "fillPage"]
    property string previewPath: ""
    // The picture's size in pixels, as it prints (the preview may be smaller).
    property size pictureSize: Qt.size(0, 0)
    property int printDpi: 300
    property var printers: []
    property var pageSizes: []
    property int alignIndex: 4

    readonly property var currentPrinter: printerBox.currentIndex >= 0 && printerBox.currentIndex < printers.length
                                          ? printers[printerBox.currentIndex] : null
    readonly property var currentPaper: paperBox.currentIndex >= 0 && paperBox.currentIndex < pageSizes.length
                                        ? pageSizes[paperBox.currentIndex] : null
    readonly property bool landscape: orientationBox.currentIndex === 1
    // The paper in pixels at the print resolution (A4 without a printer).
    readonly property size paperSize: {
        var w = currentPaper ? currentPaper.size.width : Math.round(8.27 * printDpi)
        var h = currentPaper ? currentPaper.size.height : Math.round(11.69 * printDpi)
        return landscape ? Qt.size(h, w) : Qt.size(w, h)
    }

    function params() {
        return {
            "printerName": currentPrinter ? currentPrinter.printerName : "",
            "alignIndex": alignIndex,
            "positionMode": modes[modeBox.currentIndex],
            "sizeid": currentPaper ? currentPaper.id : 0,
            "pageLayout": landscape ? "x" : "y",
            "filePath": previewPath,
            "printNumber": copiesBox.realValue,
            "printDpi": printDpi,
            "docType": docType,
            "freeScale": scaleBox.realValue / 100
        }
    }

    // Where the picture lands on the paper, as the printer places it.
    function placement() {
        var P = paperSize
        var S = { "w": pictureSize.width, "h": pictureSize.height }
        var F = { "w": pictureSize.width, "h": pictureSize.height }
        var mode = modes[modeBox.currentIndex]
        // Documents are scaled before they are placed; a collage prints as it is.
        if (mode === "freeScale" && docType === "normalImg") {
            S.w = Math.floor(S.w * scaleBox.realValue / 100)
            S.h = Math.floor(S.h * scaleBox.realValue / 100)
            F.w = S.w
            F.h = S.h
        }
        if (S.w <= 0 || S.h <= 0 || P.width <= 0 || P.height <= 0)
            return null
        var T = { "w": P.width, "h": P.height }
        if (mode === "autoFit")
            mode = S.w / S.h > P.width / P.height ? "widthFit" : "heightFit"
        if (mode === "trueSize" || mode === "freeScale") {
            S.w = Math.min(S.w, P.width)
            S.h = Math.min(S.h, P.height)
            T.w = S.w
            T.h = S.h
        } else if (mode === "widthFit") {
            T.h = Math.floor(S.h * P.width / S.w)
            if (T.h > P.height) {
                T.h = P.height
                S.h = Math.floor(T.h / (T.w / S.w))
            }
        } else if (mode === "heightFit") {
            T.w = Math.floor(S.w * P.height / S.h)
            if (T.w > P.width) {
                T.w = P.width
                S.w = Math.floor(T.w / (T.h / S.h))
            }
        }
        var column = alignIndex % 3
        var row = Math.floor(alignIndex / 3)
        function at(part, free) { return part === 0 ? 0 : (part === 1 ? Math.floor(free / 2) : free) }
        return {
            "tx": at(column, Math.max(0, P.width - T.w)), "ty": at(row, Math.max(0, P.height - T.h)),
            "tw": T.w, "th": T.h,
            "sx": at(column, Math.max(0, F.w - S.w)), "sy": at(row, Math.max(0, F.h - S.h)),
            "sw": S.w, "sh": S.h, "fw": F.w, "fh": F.h
        }
    }

    function readPrinters() {
        var list = host ? host.getPrinterList(printDpi) : []
        // The default printer leads.
        var ordered = []
        for (var i = 0; i < list.length; ++i) {
            if (list[i].isDefault)
                ordered.unshift(list[i])
            else
                ordered.push(list[i])
        }
        printers = ordered
        printerBox.currentIndex = ordered.length > 0 ? 0 : -1
        readPaperSizes()
    }
    function readPaperSizes() {
        pageSizes = currentPrinter ? currentPrinter.supportedPageSizes : []
        // Without a printer the list holds A4 alone.
        paperBox.currentIndex = 0
    }
    function closePage(result) {
        if (host && docType === "normalImg" && previewPath !== "")
            host.deleteFile(previewPath)
        previewPath = ""
        finish(result)
    }
    function printNow(withSystemDialog) {
        if (!host || (docType === "puzzleImg" && previewPath === ""))
            return
        var printed = host.doPrint(params(), withSystemDialog)
        if (!withSystemDialog || printed)
            closePage("confirm")
    }

    onConfirmRequested: printNow(false)
    onCancelRequested: closePage("cancel")

    Component.onCompleted: {
        if (docType === "normalImg" && host && host.docInfo && host.docInfo.docRatio > 0)
            printDpi = host.docInfo.docRatio
        previewTimer.start()
        printerTimer.start()
    }

    Timer {
        id: previewTimer
        interval: 100
        onTriggered: {
            if (dialog.docType === "normalImg" && dialog.host)
                dialog.previewPath = dialog.host.saveFileForPrint(595, 842)
        }
    }
    Timer {
        id: printerTimer
        interval: 50
        onTriggered: dialog.readPrinters()
    }
    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onNotifyPrintImgSaved(filePath, scaleValue) {
            if (dialog.docType !== "normalImg")
                return
            dialog.previewScale = scaleValue > 0 ? scaleValue : 1
        }
        function onNotifyPuzzleImgSaved(filePath) {
            if (dialog.docType === "puzzleImg")
                dialog.previewPath = filePath
        }
    }
    property real previewScale: 1

    RowLayout {
        anchors.fill: parent
        spacing: Theme.gapL

        Rectangle {
            id: previewArea
            objectName: "printPreviewArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(240)
            color: Theme.colors.blackBg
            clip: true

            readonly property real fit: dialog.paperSize.width > 0 && dialog.paperSize.height > 0
                                        ? Math.min((width - 2 * Theme.gapM) / dialog.paperSize.width,
                                                   (height - 2 * Theme.gapM) / dialog.paperSize.height) : 0

            Rectangle {
                id: paper
                objectName: "printPaper"
                width: dialog.paperSize.width * previewArea.fit
                height: dialog.paperSize.height * previewArea.fit
                anchors.centerIn: parent
                color: "white"

                Item {
                    id: placed
                    readonly property var at: dialog.placement()
                    visible: at !== null && picture.status === Image.Ready
                    x: at ? at.tx * previewArea.fit : 0
                    y: at ? at.ty * previewArea.fit : 0
                    width: at ? at.tw * previewArea.fit : 0
                    height: at ? at.th * previewArea.fit : 0
                    clip: true

                    Image {
                        id: picture
                        objectName: "printPicture"
                        readonly property real sx: placed.at && placed.at.sw > 0 ? placed.width / placed.at.sw : 0
                        readonly property real sy: placed.at && placed.at.sh > 0 ? placed.height / placed.at.sh : 0
                        x: placed.at ? -placed.at.sx * sx : 0
                        y: placed.at ? -placed.at.sy * sy : 0
                        width: placed.at ? placed.at.fw * sx : 0
                        height: placed.at ? placed.at.fh * sy : 0
                        cache: false
                        asynchronous: true
                        source: dialog.previewPath === "" ? "" : "file://" + dialog.previewPath
                        onStatusChanged: {
                            if (status !== Image.Ready)
                                return
                            var scale = dialog.docType === "normalImg" ? dialog.previewScale : 1
                            dialog.pictureSize = Qt.size(Math.round(sourceSize.width / scale),
                                                         Math.round(sourceSize.height / scale))
                        }
                    }
                }
            }
            UiLabel {
                anchors.centerIn: parent
                visible: dialog.previewPath === ""
                text: dialog.docType === "puzzleImg" ? Tr.s("IDS_PRINT_WAIT_PICTURE", "Preparing the picture…")
                                                     : Tr.s("IDS_PRINT_WAIT_PREVIEW", "Preparing the preview…")
            }
        }

        ColumnLayout {
            Layout.fillHeight: true
            Layout.preferredWidth: Theme.w(320)
            Layout.maximumWidth: Theme.w(320)
            spacing: Theme.gapS

            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_PRINT_PRINTER", "Printer")
            }
            UiComboBox {
                id: printerBox
                objectName: "printerBox"
                Layout.fillWidth: true
                Accessible.name: Tr.s("IDS_PRINT_PRINTER", "Printer")
                enabled: dialog.printers.length > 0
                model: dialog.printers.map(function(p) { return p.printerName })
                onActivated: dialog.readPaperSizes()
            }
            UiLabel {
                objectName: "noPrinter"
                Layout.fillWidth: true
                visible: dialog.printers.length === 0
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_PRINT_NO_PRINTER", "No printer is installed. Setup opens the system dialog, which prints to a PDF file.")
            }
            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_PRINT_PAPER", "Paper size")
            }
            UiComboBox {
                id: paperBox
                objectName: "paperBox"
                Layout.fillWidth: true
                Accessible.name: Tr.s("IDS_PRINT_PAPER", "Paper size")
                enabled: dialog.pageSizes.length > 0
                model: dialog.pageSizes.length > 0 ? dialog.pageSizes.map(function(s) { return s.name }) : ["A4"]
            }
            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_PRINT_ORIENTATION", "Orientation")
            }
            UiComboBox {
                id: orientationBox
                objectName: "orientationBox"
                Layout.fillWidth: true
                Accessible.name: Tr.s("IDS_PRINT_ORIENTATION", "Orientation")
                model: [Tr.s("IDS_PRINT_PORTRAIT", "Portrait"), Tr.s("IDS_PRINT_LANDSCAPE", "Landscape")]
                currentIndex: 0
            }
            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_PRINT_POSITION", "Size on the paper")
            }
            UiComboBox {
                id: modeBox
                objectName: "modeBox"
                Layout.fillWidth: true
                Accessible.name: Tr.s("IDS_PRINT_POSITION", "Size on the paper")
                model: [Tr.s("IDS_PRINT_TRUE_SIZE", "Actual size"), Tr.s("IDS_PRINT_FREE_SCALE", "Scale"),
                        Tr.s("IDS_PRINT_AUTO_FIT", "Fit"), Tr.s("IDS_PRINT_WIDTH_FIT", "Fit width"),
                        Tr.s("IDS_PRINT_HEIGHT_FIT", "Fit height"), Tr.s("IDS_PRINT_FILL_PAGE", "Fill the paper")]
                currentIndex: 0
            }
            UiSpinBox {
                id: scaleBox
                objectName: "scaleBox"
                Layout.fillWidth: true
                visible: modeBox.currentIndex === 1
                label: Tr.s("IDS_PRINT_SCALE", "Scale (%)")
                realFrom: 1
                realTo: 1000
                realValue: 100
                Accessible.name: label
            }
            UiLabel {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: Tr.s("IDS_PRINT_ALIGN", "Position")
            }
            Grid {
                columns: 3
                spacing: Theme.gapS / 2
                Repeater {
                    model: 9
                    UiButton {
                        objectName: "align" + index
                        kind: dialog.alignIndex === index ? "primary" : "default"
                        text: ["\u2196", "\u2191", "\u2197", "\u2190", "\u25cf", "\u2192", "\u2199", "\u2193", "\u2198"][index]
                        toolTipText: [Tr.s("IDS_PRINT_ALIGN_TL", "Top left"), Tr.s("IDS_PRINT_ALIGN_T", "Top"),
                                      Tr.s("IDS_PRINT_ALIGN_TR", "Top right"), Tr.s("IDS_PRINT_ALIGN_L", "Left"),
                                      Tr.s("IDS_PRINT_ALIGN_C", "Centre"), Tr.s("IDS_PRINT_ALIGN_R", "Right"),
                                      Tr.s("IDS_PRINT_ALIGN_BL", "Bottom left"), Tr.s("IDS_PRINT_ALIGN_B", "Bottom"),
                                      Tr.s("IDS_PRINT_ALIGN_BR", "Bottom right")][index]
                        Accessible.name: toolTipText
                        onClicked: dialog.alignIndex = index
                    }
                }
            }
            UiSpinBox {
                id: copiesBox
                objectName: "copiesBox"
                Layout.fillWidth: true
                label: Tr.s("IDS_PRINT_COPIES", "Copies")
                realFrom: 1
                realTo: 999
                realValue: 1
                Accessible.name: label
            }
            Item { Layout.fillHeight: true }
            UiButton {
                objectName: "setupButton"
                Layout.fillWidth: true
                text: Tr.s("IDS_PRINT_SETUP", "Setup…")
                enabled: dialog.docType !== "puzzleImg" || dialog.previewPath !== ""
                onClicked: dialog.printNow(true)
            }
            // The online print service takes the current page of a document.
            UiButton {
                objectName: "cloudPrintButton"
                Layout.fillWidth: true
                visible: dialog.docType === "normalImg" && typeof frontendController !== "undefined"
                text: Tr.s("IDS_SHORTCUTS_CLOUD_PRINT", "Cloud print")
                onClicked: {
                    dialog.closePage("cancel")
                    frontendController.showCloudPrintingDialog()
                }
            }
        }
    }
}
