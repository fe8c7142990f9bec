import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// A row of the layer-style list: the effect's on/off box, its label and, for
// effects that can occur several times, an add button (up to ten rows).
Rectangle {
    id: row

    required property int index
    required property string layerStyle_name
    required property bool checkBox_visible
    required property bool addButton_visible
    required property bool layerStyle_select
    required property bool preview_checked
    required property int layerStyleNum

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
        onClicked: if (row.ctl) row.ctl.setItemSelect(row.index)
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
                onClicked: if (row.ctl) row.ctl.setItemPreview(row.index, !row.preview_checked)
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
                onClicked: if (row.ctl) row.ctl.setItemAdd(row.index)
            }
        }
    }
}
