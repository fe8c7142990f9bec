import QtQuick 2.15
import QtQuick.Layouts 1.15
import QtQuick.Controls 2.15 as QQC
import Velmora.Ui 1.0

// The warp's settings: the free warp's grid size, or the control-point
// warp's clear button and mode switch ("type=warp" or "type=control_warp").
UiDialog {
    id: dialog

    pageName: "KvObjectPhotoTransformPanel.qml"
    title: kind === "warp" ? Tr.s("IDS_WARP", "Warp") : Tr.s("IDS_CONTROL_WARP", "control warp")
    cardWidth: 360
    cardHeight: 240
    autoClose: false

    property string kind: "control_warp"
    property bool transformMode: false
    // The controls show while the panel's warp runs; its end closes the panel.
    property bool running: false

    function clampGrid(text) {
        var value = Math.round(Number(text))
        return isFinite(value) ? Math.max(1, Math.min(50, value)) : 1
    }

    onPageDataArrived: {
        kind = param("type") === "warp" ? "warp" : "control_warp"
        if (typeof warpUIControl !== "undefined" && warpUIControl) {
            transformMode = warpUIControl.isControlWarpTransMode()
            running = warpUIControl.isWarpMode()
        }
    }
    // Confirm (and Enter in the panel) applies the warp, Cancel (and Escape)
    // drops it. The end of the warp closes the panel (below); a warp that
    // stays on (the canvas is being moved) keeps it open.
    onConfirmRequested: {
        var ending = dialog.running
        if (typeof warpUIControl !== "undefined" && warpUIControl)
            warpUIControl.checkAndCloseWarp(false, true)
        if (!ending)
            accept()
    }
    onCancelRequested: {
        var ending = dialog.running
        if (typeof warpUIControl !== "undefined" && warpUIControl)
            warpUIControl.cancelWarp()
        if (!ending)
            reject()
    }

    Connections {
        target: typeof warpUIControl !== "undefined" ? warpUIControl : null
        ignoreUnknownSignals: true
        function onNotifyControlWarpModeChanged(isTransform) { dialog.transformMode = isTransform }
        function onNotifyWarpStateChanged(mode, warpState) {
            if (mode !== (dialog.kind === "warp" ? "freeWarp" : "controlWarp"))
                return
            dialog.running = warpState
            if (!warpState)
                dialog.reject()
        }
    }

    GridLayout {
        anchors.fill: parent
        visible: dialog.running
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        UiLabel { visible: dialog.kind === "warp"; text: Tr.s("IDS_ROW", "Row") }
        QQC.TextField {
            id: rows
            objectName: "rows"
            visible: dialog.kind === "warp"
            text: "1"
            maximumLength: 2
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: Tr.s("IDS_ROW", "Row")
            onEditingFinished: if (typeof warpUIControl !== "undefined" && warpUIControl)
                                   warpUIControl.setRowColumnNum(dialog.clampGrid(rows.text), dialog.clampGrid(columns.text))
        }
        UiLabel { visible: dialog.kind === "warp"; text: Tr.s("IDS_COLUMN", "Column") }
        QQC.TextField {
            id: columns
            objectName: "columns"
            visible: dialog.kind === "warp"
            text: "1"
            maximumLength: 2
            inputMethodHints: Qt.ImhDigitsOnly
            Accessible.name: Tr.s("IDS_COLUMN", "Column")
            onEditingFinished: if (typeof warpUIControl !== "undefined" && warpUIControl)
                                   warpUIControl.setRowColumnNum(dialog.clampGrid(rows.text), dialog.clampGrid(columns.text))
        }
        QQC.Button {
            objectName: "clearPoints"
            visible: dialog.kind === "control_warp"
            text: Tr.s("IDS_CLEAR_POINT", "clear all Points")
            onClicked: if (typeof warpUIControl !== "undefined" && warpUIControl) warpUIControl.clearAllPoints()
        }
        QQC.Button {
            objectName: "pointMode"
            visible: dialog.kind === "control_warp"
            text: dialog.transformMode ? Tr.s("IDS_EDIT_POINT_MODE", "edit point mode") : Tr.s("IDS_WARP_MODE", "warp mode")
            onClicked: if (typeof warpUIControl !== "undefined" && warpUIControl)
                           warpUIControl.controlWarpChangeMode(!dialog.transformMode)
        }
    }
}
