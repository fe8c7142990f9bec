import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The filter list: colour tints, grey, negative, relief and the classic
// filter apply in one click; solarize opens its parameter page.
UiDialog {
    id: dialog

    pageName: "KvObjectFilterPanel.qml"
    title: Tr.s("IDS_FILTER_TITLE", "Filters")
    cardWidth: 520
    cardHeight: 480
    showConfirm: false
    cancelText: Tr.s("IDS_BTN_CLOSE", "Close")
    initialFocusItem: grid

    readonly property var tints: [[-24, 0, 68], [0, 48, -28], [24, 96, 68], [48, -48, -28], [72, 0, 68],
                                  [96, 48, -28], [50, 50, 50]]
    readonly property var entries: {
        var list = []
        for (var i = 0; i < tints.length; ++i)
            list.push(["f-1-" + (i + 2), Tr.s("IDS_FILTER_TINT", "Tint") + " " + (i + 1),
                       "Image_Effect_brighness&redoffset=" + tints[i][0] + "&greenoffset=" + tints[i][1]
                       + "&blueoffset=" + tints[i][2]])
        list.push(["f-2-2", Tr.s("IDS_FILTER_GREY", "Grey"), "Image_Effect_grey&param=0"])
        list.push(["f-2-3", Tr.s("IDS_FILTER_NEGATIVE", "Negative"), "Image_Effect_negative&param=0"])
        list.push(["f-2-4", Tr.s("IDS_FILTER_RELIEF", "Relief"), "Image_Effect_3DGray&param=0"])
        list.push(["f-2-5", Tr.s("IDS_FILTER_CLASSIC", "Classic"), "Image_Effect_filter_filter&param=4"])
        var washes = [Tr.s("IDS_FILTER_WASH_HUE", "Yellow hue"), Tr.s("IDS_FILTER_WASH_COLOUR", "Yellow wash"),
                      Tr.s("IDS_FILTER_WASH_LIGHT", "Yellow light")]
        for (var m = 0; m < 3; ++m)
            list.push(["f-2-" + (m + 6), washes[m], "Image_Effect_HSL&color=%23fff580&mode=" + m + "&rate=50"])
        list.push(["f-2-9", Tr.s("IDS_FILTER_SOLARIZE", "Solarize"), "Image_Effect_Solarize&param=600"])
        return list
    }

    function run(entryId) {
        if (!host)
            return
        var n = parseInt(entryId.substring(4))
        if (entryId.indexOf("f-1-") === 0) {
            var k = n - 1
            host.doImageColorBalana(-48 + Math.floor(96 * k / 4), -48 + 96 * (Math.floor(k / 2) % 2),
                                    -28 + 96 * (k % 2))
        } else if (entryId === "f-2-2") {
            host.doImageEffect("Image_Effect_grey", 0)
        } else if (entryId === "f-2-3") {
            host.doImageEffect("Image_Effect_negative", 0)
        } else if (entryId === "f-2-4") {
            host.doImageEffect("Image_Effect_3DGray", 0)
        } else if (entryId === "f-2-5") {
            host.doImageEffect("Image_Effect_filter_filter", 4)
        } else if (entryId === "f-2-9" || (n >= 6 && n <= 8 && entryId.indexOf("f-2-") === 0)) {
            host.showDialog("KvObjectSetting.qml", "effectid=" + entryId, false,
                            Theme.w(40), Theme.h(120), Theme.w(600), Theme.h(300), true)
        }
    }

    KvEffectEntryGrid {
        id: grid
        objectName: "filterGrid"
        anchors.fill: parent
        entries: dialog.entries
        onEntryClicked: dialog.run(entryId)
    }
}
