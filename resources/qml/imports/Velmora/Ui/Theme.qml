pragma Singleton
import QtQuick 2.15
import "ThemeDefaults.js" as Defaults

// Sizes, type and colours of every page. Design units are pixels of a
// 1920 × 1080 layout, scaled by the settings store's ratios.
QtObject {
    readonly property var store: typeof appSetting !== "undefined" ? appSetting : null

    readonly property var colors: store && store.themeColor
                                  ? Object.assign({}, Defaults.colors, store.themeColor)
                                  : Defaults.colors
    readonly property real wr: store ? store.widthRatio : 1.0
    readonly property real hr: store ? store.heightRatio : 1.0

    function w(u) { return Math.trunc(u * wr) }
    function h(u) { return Math.trunc(u * hr) }
    function wf(u) { return Math.trunc(Math.fround(Math.fround(wr) * Math.fround(u))) }
    function hf(u) { return Math.trunc(Math.fround(Math.fround(hr) * Math.fround(u))) }
    function px(u) { return Math.max(1, Math.trunc(u * Math.min(wr, hr))) }
    function font(n) {
        var sizes = store ? store.fontSizes : null
        var size = sizes ? sizes["font" + n] : undefined
        return size > 0 ? size : n
    }

    readonly property string fontFamily: store ? store.getFontFamily() : ""
    readonly property int fontCaption: font(14)
    readonly property int fontBody: font(18)
    readonly property int fontTitle: font(22)
    readonly property int fontHeading: font(28)

    readonly property int gapS: w(8)
    readonly property int gapM: w(12)
    readonly property int gapL: w(16)
    readonly property int pad: w(20)
    readonly property int target: Math.max(h(44), Math.ceil(fontBody * 2.2))
    readonly property int radius: px(6)
    readonly property int focusWidth: Math.max(2, px(2))
    // How long the pointer rests on a control before its tool tip shows (ms).
    readonly property int toolTipDelay: 500

    readonly property var workArea: store && store.workArea ? store.workArea
                                                            : { "left": 48, "top": 80, "rightPanelWidth": 360,
                                                                "footBarHeight": 0, "x_offset": 16, "y_offset": 16 }

    function skin(rel) { return store ? store.fullSkinPath + rel : "" }
    function common(rel) { return store ? store.commonSkinPath + rel : "" }
}
