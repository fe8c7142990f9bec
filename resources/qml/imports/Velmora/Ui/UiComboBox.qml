import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// A drop-down list with an optional label before it. model, textRole and
// valueRole as in any combo box; activated(index) when the user picks. The
// popup keeps a margin so that it stays inside small dialog views.
T.ComboBox {
    id: control

    property string label: ""
    readonly property real labelSpace: labelItem.visible ? labelItem.implicitWidth + Theme.gapM : 0
    readonly property var host: typeof appMainWindow !== "undefined" ? appMainWindow : null

    implicitWidth: labelSpace + Math.max(Theme.w(180), implicitContentWidth + leftPadding - labelSpace + rightPadding)
    implicitHeight: Math.max(Theme.target, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: labelSpace + Theme.gapM
    rightPadding: indicatorItem.width + Theme.gapM
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    wheelEnabled: activeFocus

    Accessible.name: label
    Accessible.description: displayText

    onHoveredChanged: if (host && host.setSliderComboBoxCustomCursor) host.setSliderComboBoxCustomCursor(hovered)

    UiLabel {
        id: labelItem
        visible: control.label !== ""
        text: control.label
        height: control.height
        width: Math.min(implicitWidth, control.width / 2)
    }

    delegate: T.ItemDelegate {
        id: row
        // Rows of plain lists, lists of objects and list models alike.
        readonly property int rowIndex: index
        readonly property var rowText: control.textRole
                                       ? (Array.isArray(control.model) ? modelData[control.textRole]
                                                                       : model[control.textRole])
                                       : modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
        implicitHeight: Math.max(Theme.target, contentItem.implicitHeight + topPadding + bottomPadding)
        leftPadding: Theme.gapM
        rightPadding: Theme.gapM
        highlighted: control.highlightedIndex === rowIndex
        hoverEnabled: true
        text: rowText === undefined || rowText === null ? "" : String(rowText)
        Accessible.name: text
        contentItem: UiLabel {
            text: row.text
            font.bold: control.currentIndex === row.rowIndex
            color: row.highlighted ? control.palette.highlightedText : control.palette.text
        }
        background: Rectangle {
            color: row.highlighted ? control.palette.highlight : "transparent"
        }
    }

    indicator: UiLabel {
        id: indicatorItem
        x: control.width - width - Theme.gapM
        height: control.height
        text: "\u25be"
        color: control.palette.buttonText
        Accessible.ignored: true
    }

    contentItem: UiLabel {
        text: control.displayText
        color: control.enabled ? control.palette.text : Theme.colors.disabledText
    }

    background: Rectangle {
        x: control.labelSpace
        width: control.width - control.labelSpace
        height: control.height
        radius: Theme.radius
        color: control.palette.base
        border.width: control.visualFocus ? Theme.focusWidth : Theme.px(1)
        border.color: control.visualFocus ? Theme.colors.primaryBd : control.palette.mid
    }

    popup: T.Popup {
        x: control.labelSpace
        y: control.height
        width: control.width - control.labelSpace
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, Theme.h(400))
        margins: Theme.gapS
        padding: Theme.px(1)
        palette: control.palette

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }
        background: Rectangle {
            color: control.palette.base
            border.width: Theme.px(1)
            border.color: control.palette.mid
            radius: Theme.radius
        }
    }
}
