import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The fonts a text uses that this machine lacks. Cancel leaves the text as it
// is, Replace gives it the default font, Manage opens the font manager for
// every text of the page.
UiDialog {
    id: dialog

    pageName: "KvTextFontNotFound.qml"
    title: Tr.s("IDS_TEXT_FONT_NOTFOUND_MANAGER", "Font Manager")
    cardWidth: 520
    cardHeight: 360
    autoClose: false
    confirmText: Tr.s("IDS_TEXT_FONT_REPLACE", "Replace")
    initialFocusItem: manage

    // The text parameters that wait for the replacement (may stay empty).
    property var textParams: ({})
    property string familyText: ""

    onPageDataArrived: {
        var count = Number(param("count"))
        if (!isFinite(count) || count < 0)
            count = 0
        count = Math.min(Math.floor(count), 1000)
        var names = []
        for (var i = 0; i < count; ++i) {
            var name = param("font_name" + i)
            if (name !== null && name !== "")
                names.push(name)
        }
        familyText = names.join("\n")
    }

    onCancelRequested: {
        var h = host
        var hadParams = Object.keys(textParams).length > 0
        reject()
        if (h && hadParams)
            h.updateTextAttribute()
    }
    onConfirmRequested: {
        var h = host
        var params = textParams
        accept()
        if (h)
            h.setTextParam(params, "confirm", true)
    }

    Connections {
        target: dialog.host
        ignoreUnknownSignals: true
        function onNotifyNotFoundFontParams(params) { dialog.textParams = params || ({}) }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.gapM

        UiLabel {
            Layout.fillWidth: true
            text: Tr.s("IDS_TEXT_FONT_NOTFOUND_LIST", "Fonts not found:")
        }
        Flickable {
            id: list
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Theme.h(60)
            clip: true
            contentHeight: families.implicitHeight
            UiLabel {
                id: families
                objectName: "families"
                width: list.width
                text: dialog.familyText
                wrapMode: Text.WrapAnywhere
                elide: Text.ElideNone
            }
        }
        UiLabel {
            Layout.fillWidth: true
            role: "caption"
            wrapMode: Text.WordWrap
            elide: Text.ElideNone
            text: Tr.s("IDS_TEXT_FONT_NOTFOUND_INFOMATION",
                       "Replace gives the text the default font; Manage chooses a font for each missing family.")
        }
        UiButton {
            id: manage
            objectName: "manage"
            text: Tr.s("IDS_TEXT_FONT_MANAGE", "Manage")
            onClicked: {
                var h = dialog.host
                if (!h)
                    return
                h.updateTextAttribute()
                h.showFontManageDialog()
            }
        }
    }
}
