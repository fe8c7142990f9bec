import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The PDF options: which pages to open (one document each) or, in single-page
// mode, the one page to insert, and the resolution they are rendered at. The
// controller reads the file's pages into openPdfViewModel; Confirm leaves the
// chosen pages, in page order, and the resolution with the controller.
UiDialog {
    id: dialog

    pageName: "KvPdfFileOpenDialog.qml"
    title: Tr.s("IDS_PDF_OPEN_TITLE", "Open PDF")
    cardWidth: 520
    cardHeight: 520
    autoClose: false

    readonly property var pdf: typeof OpenPdfController !== "undefined" ? OpenPdfController : null
    readonly property var pages: typeof openPdfViewModel !== "undefined" ? openPdfViewModel : null
    property bool singleMode: false
    property int chosenCount: 0
    readonly property var resolutions: [72, 150, 300]

    confirmEnabled: chosenCount > 0

    function countChosen() {
        var n = 0
        if (pages) {
            for (var i = 0; i < pages.length(); ++i) {
                if (pages.get(i, "selected_flag") === true)
                    ++n
            }
        }
        chosenCount = n
    }

    function choose(row, on) {
        if (!pages)
            return
        if (singleMode && on) {
            for (var i = 0; i < pages.length(); ++i) {
                if (i !== row)
                    pages.setItemValue(i, "selected_flag", false)
            }
        }
        pages.setItemValue(row, "selected_flag", on)
        countChosen()
    }

    onPageDataArrived: {
        singleMode = param("mode") === "1"
        fileLabel.text = param("fileName") || ""
        if (pdf)
            pdf.openPdfFile(param("file") || "")
        countChosen()
    }

    onConfirmRequested: {
        var chosen = []
        for (var i = 0; pages && i < pages.length(); ++i) {
            if (pages.get(i, "selected_flag") === true)
                chosen.push(i)
        }
        if (chosen.length === 0)
            return
        if (pdf) {
            pdf.setParam("pdf_name", param("fileName") || "")
            pdf.setParam("pdf_dpi", resolutions[resolution.currentIndex])
            pdf.setSelectIndexList(chosen)
        }
        accept()
    }
    onCancelRequested: reject()

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapS

        UiLabel {
            id: fileLabel
            Layout.fillWidth: true
            role: "caption"
        }
        UiLabel {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: dialog.singleMode ? Tr.s("IDS_PDF_CHOOSE_ONE", "Choose the page to insert.")
                                    : Tr.s("IDS_PDF_CHOOSE_PAGES", "Choose the pages to open; each becomes a document.")
        }
        ListView {
            id: pageList
            objectName: "pdfPageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.pages
            delegate: QQC.CheckBox {
                objectName: "pdfPage" + index
                width: ListView.view ? ListView.view.width : implicitWidth
                text: Tr.s("IDS_PDF_PAGE", "Page %1").arg(index + 1)
                checked: model.selected_flag === true
                onToggled: dialog.choose(index, checked)
            }
        }
        RowLayout {
            spacing: Theme.gapM
            UiLabel { text: Tr.s("IDS_PDF_RESOLUTION", "Resolution") }
            QQC.ComboBox {
                id: resolution
                objectName: "resolution"
                model: dialog.resolutions.map(function(r) { return r + " dpi" })
                currentIndex: 1
                Accessible.name: Tr.s("IDS_PDF_RESOLUTION", "Resolution")
            }
        }
    }
}
