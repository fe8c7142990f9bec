import QtQuick 2.15
import QtQuick.Templates 2.15 as T
import Velmora.Ui 1.0

// The adjust-brush panel: one button per adjust pen of "adjustPenListModel".
// A click checks that pen only, tells the window and marks it in the cache.
Flow {
    id: pens

    readonly property var mainWindow: typeof appMainWindow !== "undefined" ? appMainWindow : null
    readonly property var penModel: typeof adjustPenListModel !== "undefined" ? adjustPenListModel : null

    spacing: Theme.gapS

    function choose(index) {
        for (var i = 0; i < penModel.length(); ++i)
            penModel.setProperty(i, "btnChecked", i === index)
        var row = penModel.get(index)
        if (!mainWindow)
            return
        if (typeof mainWindow.upLeftToolAdjustPenBotton === "function")
            mainWindow.upLeftToolAdjustPenBotton(row.erase_type, row.tooltext, row.icon)
        var eraseKinds = ["erase", "clean", "restore"]
        var subKey = eraseKinds.indexOf(row.erase_type) >= 0 ? "erase_type" : "pen_type"
        mainWindow.updateCacheParam(row.erase_type, subKey, row.erase_type)
    }

    Repeater {
        // The buttons exist while the panel shows.
        model: pens.visible ? pens.penModel : null

        T.Button {
            id: pen
            objectName: "adjustPen_" + model.erase_type
            width: Theme.wf(56)
            height: Theme.wf(56)
            hoverEnabled: true
            focusPolicy: Qt.NoFocus
            Accessible.name: model.tooltext
            onClicked: pens.choose(index)

            background: Rectangle {
                radius: Theme.radius
                color: model.btnChecked ? Theme.colors.layerselectedBg
                     : pen.hovered ? Theme.colors.newBtnLightHover : "transparent"
            }
            contentItem: Column {
                spacing: 2
                Rectangle {
                    // The drawings are dark lines: they sit on a light tile.
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Theme.wf(30)
                    height: Theme.wf(30)
                    radius: Theme.radius
                    color: "#e8e8e8"
                    Image {
                        anchors.centerIn: parent
                        width: Theme.wf(24)
                        height: Theme.wf(24)
                        sourceSize: Qt.size(width, height)
                        source: Theme.common("left_icon/" + (pen.hovered || model.btnChecked ? model.activeicon
                                                                                          : model.icon))
                    }
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: pen.width
                    text: model.tiptext
                    color: Theme.colors.mainText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontCaption
                    horizontalAlignment: Text.AlignHCenter
                    elide: Text.ElideRight
                }
            }
        }
    }
}
