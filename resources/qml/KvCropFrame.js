.pragma library

// The crop frame the batch crop pages draw over a picture: the rectangle the
// job cuts (never left of or above the picture, cut at its right and bottom
// edges), in picture pixels and then on the painted picture.

// p: {fixMode, customize, x, y, width, height, left, right, top, bottom}
function rect(p, w0, h0) {
    var l, t, r, b
    if (!p.fixMode) {
        l = p.left; t = p.top; r = w0 - p.right; b = h0 - p.bottom
    } else if (p.customize) {
        l = p.x; t = p.y; r = p.x + p.width; b = p.y + p.height
    } else {
        l = Math.trunc((w0 - p.width) / 2); t = Math.trunc((h0 - p.height) / 2)
        r = l + p.width; b = t + p.height
    }
    var x = Math.max(l, 0), y = Math.max(t, 0)
    return { x: x, y: y, width: Math.min(w0, r) - x, height: Math.min(h0, b) - y }
}

// The same rectangle over an Image item that fits its picture (PreserveAspectFit):
// empty when nothing of the picture is left.
function onImage(p, image) {
    var w0 = image.sourceSize.width, h0 = image.sourceSize.height
    if (w0 <= 0 || h0 <= 0 || image.paintedWidth <= 0)
        return { x: 0, y: 0, width: 0, height: 0 }
    var r = rect(p, w0, h0)
    var s = image.paintedWidth / w0
    var ox = (image.width - image.paintedWidth) / 2, oy = (image.height - image.paintedHeight) / 2
    return { x: ox + r.x * s, y: oy + r.y * s, width: Math.max(0, r.width * s), height: Math.max(0, r.height * s) }
}
