import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A row of the layer-style list: the effect's on/off box, its label and, for
// effects that can occur several times, an add button (up to ten rows).
Rectangle {
    id: row

    // The roles as the model changes them (read through `model`, so that a
    // changed row redraws at once).
    readonly property int rowIndex: index
    readonly property string layerStyle_name: model.layerStyle_name
    readonly property bool checkBox_visible: model.checkBox_visible
    readonly property bool addButton_visible: model.addButton_visible
    readonly property bool layerStyle_select: model.layerStyle_select
    readonly property bool preview_checked: model.preview_checked
    readonly property int layerStyleNum: model.layerStyleNum

    readonly property var ctl: typeof layerStyleUIControl !== "undefined" ? layerStyleUIControl : null

    width: ListView.view ? ListView.view.width : Theme.w(175)
    height: Math.max(Theme.h(30), name.implicitHeight + Theme.gapS)
    color: layerStyle_select ? Theme.colors.mainBd : "transparent"
    border.width: layerStyle_select ? Theme.px(1) : 0
    border.color: Theme.colors.btnPrimaryNormal
    Accessible.role: Accessible.ListItem
    Accessible.name: layerStyle_name

    MouseArea {
        anchors.fill: parent
        onClicked: if (row.ctl) row.ctl.setItemSelect(row.rowIndex)
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Theme.gapS
        anchors.rightMargin: Theme.gapS
        spacing: Theme.gapS

        Image {
            visible: row.checkBox_visible
            Layout.preferredWidth: Theme.w(16)
            Layout.preferredHeight: Theme.w(16)
            sourceSize: Qt.size(Theme.w(16), Theme.w(16))
            source: Theme.common("layerStyle/layerStyle_" + (row.preview_checked ? "checked" : "unchecked") + ".svg")
            Accessible.ignored: true
            MouseArea {
                anchors.fill: parent
                onClicked: if (row.ctl) row.ctl.setItemPreview(row.rowIndex, !row.preview_checked)
            }
        }
        UiLabel {
            id: name
            Layout.fillWidth: true
            text: row.layerStyle_name
            elidesOnPurpose: true
            font.bold: row.layerStyle_select
        }
        Image {
            visible: row.addButton_visible
            enabled: row.layerStyleNum < 10
            opacity: enabled ? 1 : 0.4
            Layout.preferredWidth: Theme.w(16)
            Layout.preferredHeight: Theme.w(16)
            sourceSize: Qt.size(Theme.w(16), Theme.w(16))
            source: Theme.common("layerStyle/layerStyle_add.svg")
            Accessible.ignored: true
            MouseArea {
                anchors.fill: parent
                enabled: parent.enabled
                onClicked: if (row.ctl) row.ctl.setItemAdd(row.rowIndex)
            }
        }
    }
}
