import QtQuick 2.15

// The math catalogue: the formula, then the tools and functions (icon 1 is not used).
KvAddEduGridView {
    subject: "math"
    tileCount: 30
    tileNumber: function(n) { return n === 0 ? 0 : n + 1 }
    iconSuffix: Qt.platform.os === "linux" ? ".png" : ".svg"
}
