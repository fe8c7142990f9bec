import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The effect list: blur, spiral, roll, mosaic, wind and shake entries open
// their parameter page; the others apply in one click.
UiDialog {
    id: dialog

    pageName: "KvObjectEffectPanel.qml"
    title: Tr.s("IDS_EFFECT_TITLE", "Effects")
    cardWidth: 520
    cardHeight: 560
    showConfirm: false
    cancelText: Tr.s("IDS_BTN_CLOSE", "Close")
    initialFocusItem: grid

    readonly property var entries: {
        var list = []
        var blurNames = [Tr.s("IDS_BLUR_SOFT", "Soft"), Tr.s("IDS_BLUR_CIRCLE", "Circle"),
                         Tr.s("IDS_BLUR_STAR", "Star"), Tr.s("IDS_BLUR_HEART", "Heart"),
                         Tr.s("IDS_BLUR_DIAMOND", "Diamond"), Tr.s("IDS_BLUR_SQUARE", "Square"),
                         Tr.s("IDS_BLUR_OVAL", "Oval")]
        for (var s = 0; s < 7; ++s)
            list.push(["e-1-" + (s + 1), blurNames[s],
                       "Image_Effect_blur&color=%23fff580&depth=50&shape=" + s])
        for (var k = 1; k <= 6; ++k)
            list.push(["e-2-" + (k + 1), Tr.s("IDS_EFFECT_RIPPLE", "Ripple") + " " + k,
                       "Image_Effect_ripple&wavelen=" + 10 * k + "&wavefreq=" + 5 * k + "&wavepeak=20&mode=" + k % 3])
        var angles = [-30, -90, -150, -210, -270, -330]
        for (var a = 0; a < angles.length; ++a)
            list.push(["e-3-" + (a + 2), Tr.s("IDS_EFFECT_SPIRAL", "Spiral") + " " + (a + 1),
                       "Image_Effect_Spiral&angle=" + angles[a]])
        for (var p = 0; p < 6; ++p)
            list.push(["e-4-" + (p + 2), Tr.s("IDS_EFFECT_PENCIL", "Pencil") + " " + (p + 1),
                       "Image_Effect_pencil&param=" + 3 * p])
        list.push(["e-6-1", Tr.s("IDS_EFFECT_ROLL", "Roll"), "Image_Effect_roll&xOffset=50&yOffset=50"])
        list.push(["e-7-1", Tr.s("IDS_EFFECT_MOSAIC", "Mosaic"), "Image_Effect_mosaic&xOffset=50&yOffset=50"])
        for (var g = 0; g < 6; ++g)
            list.push(["e-9-" + (g + 2), Tr.s("IDS_EFFECT_FROSTED", "Frosted") + " " + (g + 1),
                       "Image_Effect_spreadimage&param=" + (2 * g + 1)])
        list.push(["e-9-8", Tr.s("IDS_EFFECT_GLASS", "Glass"), "Image_Effect_glass&param=15"])
        list.push(["e-c-4", Tr.s("IDS_EFFECT_DOUBLE", "Double"), "Image_Effect_Double&param=3"])
        list.push(["e-c-5", Tr.s("IDS_EFFECT_DIFF", "Difference"), "Image_Effect_Diff&param=15"])
        // Blur and sharpen with their values, the effects steered on the
        // canvas, and the G'MIC filters this system has (the others are hidden).
        var more = [["e-d-1", Tr.s("IDS_EFFECT_BLUR_MORE", "More blur"), "Image_Effect_blurmore&thumbnail=true&radius=2"],
                    ["e-d-2", Tr.s("IDS_EFFECT_GAUSSIAN_BLUR", "Gaussian blur"),
                     "Image_Effect_gaussianblur&thumbnail=true&radius=2"],
                    ["e-d-3", Tr.s("IDS_EFFECT_FOCUS_BLUR", "Focus blur"), "Image_Effect_Focus_Blur&thumbnail=true"],
                    ["e-d-4", Tr.s("IDS_EFFECT_RADIAL_BLUR", "Radial blur"), "Image_Effect_original"],
                    ["e-d-5", Tr.s("IDS_EFFECT_LINEAR_BLUR", "Linear blur"), "Image_Effect_original"],
                    ["e-e-1", Tr.s("IDS_EFFECT_USM_SHARPEN", "Unsharp mask"),
                     "Image_Effect_USMsharpen&thumbnail=true&radius=50&amount=1&threshold=0"],
                    ["e-e-2", Tr.s("IDS_EFFECT_EDGE_SHARPEN", "Edge sharpen"),
                     "Image_Effect_Edgesharpen&thumbnail=true&radius=1"],
                    ["e-e-3", Tr.s("IDS_EFFECT_MORE_SHARPEN", "More sharpen"),
                     "Image_Effect_Moresharpen&thumbnail=true&percent=50"],
                    ["e-h-1", Tr.s("IDS_EFFECT_BRUSH_SMUDGE", "Brush smudge"), "Image_Effect_original"],
                    ["e-h-2", Tr.s("IDS_EFFECT_COLORED_PENCIL", "Coloured pencil"), "Image_Effect_original"],
                    ["e-i-1", Tr.s("IDS_MODEL_EFFECT_ADD_NOISE", "add noise"), "Image_Effect_original"],
                    ["e-i-2", Tr.s("IDS_EFFECT_REDUCE_NOISE", "Reduce noise"), "Image_Effect_original"],
                    ["e-j-1", Tr.s("IDS_EFFECT_CIRCLE_TRANSFORM", "Circle transform"), "Image_Effect_original"],
                    ["e-j-2", Tr.s("IDS_EFFECT_STEREOGRAPHIC", "Stereographic projection"), "Image_Effect_original"],
                    ["e-k-1", Tr.s("IDS_EFFECT_TRICOLOR_POSTER", "Tricolour poster"), "Image_Effect_original"],
                    ["e-l-1", Tr.s("IDS_EFFECT_HALFTONE", "Halftone"), "Image_Effect_original"],
                    ["e-l-2", Tr.s("IDS_EFFECT_SQUARE_LATTICE", "Square lattice"), "Image_Effect_original"],
                    ["e-o-1", Tr.s("IDS_EFFECT_REPAIR_DOCUMENT", "Repair document"), "Image_Effect_original"]]
        for (var m = 0; m < more.length; ++m) {
            if (!host || host.isEffectAvailable(more[m][0]))
                list.push(more[m])
        }
        list.push(["e-f-1", Tr.s("IDS_EFFECT_WIND", "Wind"), "Image_Effect_Wind&windpower=50&direction=1"])
        list.push(["e-g-1", Tr.s("IDS_EFFECT_SHAKE", "Shake"), "Image_Effect_Shake&xOffset=5&yOffset=5"])
        list.push(["e-o-0", Tr.s("IDS_EFFECT_ORIGINAL", "Original"), "Image_Effect_original"])
        return list
    }

    function run(entryId) {
        if (!host)
            return
        var group = entryId.substring(0, 3)
        var n = parseInt(entryId.substring(4))
        if (["e-1", "e-3", "e-6", "e-7", "e-f", "e-g"].indexOf(group) >= 0) {
            host.showDialog("KvObjectSetting.qml", "effectid=" + entryId, false,
                            Theme.w(40), Theme.h(120), Theme.w(600), Theme.h(300), true)
            return
        }
        if (["e-d-1", "e-d-2", "e-e-1", "e-e-2", "e-e-3"].indexOf(entryId) >= 0) {
            host.doPreviewBlur(entryId)
            return
        }
        if (["e-d-3", "e-d-4", "e-j-1"].indexOf(entryId) >= 0) {
            host.showSpecialEffectWithAnchorPoint(entryId)
            return
        }
        if (["e-d", "e-h", "e-i", "e-j", "e-k", "e-l", "e-o"].indexOf(group) >= 0) {
            host.showSpecialEffectDialog(entryId)
            return
        }
        if (group === "e-2")
            host.doImageEffectForRippleImage(10 * (n - 1), 5 * (n - 1), 20, (n - 1) % 3, "confirm")
        else if (group === "e-4")
            host.doImageOtherFilter((n - 2) * 3)
        else if (entryId === "e-9-8")
            host.doImageEffect("Image_Effect_glass", 15)
        else if (group === "e-9")
            host.doImageEffectForSpreadImage((n - 2) * 2 + 1)
        else if (entryId === "e-c-4")
            host.doImageEffect("Image_Effect_Double", 3)
        else if (entryId === "e-c-5")
            host.doImageEffect("Image_Effect_Diff", 15)
    }

    KvEffectEntryGrid {
        id: grid
        objectName: "effectGrid"
        anchors.fill: parent
        entries: dialog.entries
        onEntryClicked: dialog.run(entryId)
    }
}
