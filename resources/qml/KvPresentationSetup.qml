import QtQuick 2.15
import QtQuick.Layouts 1.15
import Velmora.Ui 1.0

// The page show's settings: which pages (all, or From..To), and whether they
// flip by themselves (every 5 s, 10 s or a number of seconds). Start stores the
// seconds and plays; Export video opens the export page.
UiDialog {
    id: dialog

    pageName: "KvPresentationSetup.qml"
    title: Tr.s("IDS_PRESENTATION_SETTING", "Show settings")
    cardWidth: 480
    cardHeight: 360
    autoClose: false
    confirmText: Tr.s("IDS_PRESENTATION_START", "Start")

    readonly property var settings: typeof appSetting !== "undefined" ? appSetting : null
    readonly property int pageCount: host ? Math.max(1, host.playRangeMax) : 1

    onConfirmRequested: {
        if (settings)
            settings.customizedSec = Math.round(seconds.realValue)
        accept()
        if (host)
            host.startPresentation()
    }
    onCancelRequested: reject()

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: Theme.gapM
        rowSpacing: Theme.gapS

        UiLabel { text: Tr.s("IDS_PRESENTATION_RANGE", "Pages") }
        RowLayout {
            UiRadioButton {
                objectName: "allPages"
                text: Tr.s("IDS_PRESENTATION_ALL", "All")
                checked: !dialog.settings || dialog.settings.playRange === 0
                onToggled: if (checked && dialog.settings) dialog.settings.playRange = 0
            }
            UiRadioButton {
                id: rangeChoice
                objectName: "rangePages"
                text: Tr.s("IDS_PRESENTATION_PART", "From")
                checked: dialog.settings !== null && dialog.settings.playRange === 1
                onToggled: if (checked && dialog.settings) dialog.settings.playRange = 1
            }
        }

        UiLabel { text: "" }
        RowLayout {
            enabled: rangeChoice.checked
            UiSpinBox {
                objectName: "rangeFrom"
                Accessible.name: Tr.s("IDS_PRESENTATION_FROM", "First page")
                realFrom: 1
                realTo: dialog.pageCount
                realValue: dialog.host ? dialog.host.playRangeFrom : 1
                onCommitted: if (dialog.host) dialog.host.playRangeFrom = Math.round(value)
            }
            UiLabel { text: Tr.s("IDS_PRESENTATION_TO", "to") }
            UiSpinBox {
                objectName: "rangeTo"
                Accessible.name: Tr.s("IDS_PRESENTATION_LAST", "Last page")
                realFrom: 1
                realTo: dialog.pageCount
                realValue: dialog.host ? Math.max(1, dialog.host.playRangeTo) : 1
                onCommitted: if (dialog.host) dialog.host.playRangeTo = Math.round(value)
            }
        }

        UiLabel { text: Tr.s("IDS_PRESENTATION_MODE", "Page turn") }
        RowLayout {
            UiRadioButton {
                objectName: "manualMode"
                text: Tr.s("IDS_PRESENTATION_MANUAL", "By hand")
                checked: !dialog.settings || dialog.settings.playMode === 0
                onToggled: if (checked && dialog.settings) dialog.settings.playMode = 0
            }
            UiRadioButton {
                id: autoChoice
                objectName: "automaticMode"
                text: Tr.s("IDS_PRESENTATION_AUTO", "Automatic")
                checked: dialog.settings !== null && dialog.settings.playMode === 1
                onToggled: if (checked && dialog.settings) dialog.settings.playMode = 1
            }
        }

        UiLabel { text: Tr.s("IDS_PRESENTATION_INTERVAL", "Every") }
        RowLayout {
            enabled: autoChoice.checked
            UiComboBox {
                id: interval
                objectName: "autoType"
                Accessible.name: Tr.s("IDS_PRESENTATION_INTERVAL", "Every")
                model: [Tr.s("IDS_PRESENTATION_5S", "5 seconds"), Tr.s("IDS_PRESENTATION_10S", "10 seconds"),
                        Tr.s("IDS_PRESENTATION_CUSTOM", "Seconds:")]
                currentIndex: dialog.settings ? Math.max(0, Math.min(2, dialog.settings.autoplayType)) : 0
                onActivated: if (dialog.settings) dialog.settings.autoplayType = index
            }
            UiSpinBox {
                id: seconds
                objectName: "customizedSec"
                Accessible.name: Tr.s("IDS_PRESENTATION_CUSTOM", "Seconds:")
                enabled: interval.currentIndex === 2
                realFrom: 1
                realTo: 180
                realValue: dialog.settings ? Math.max(1, Math.min(180, dialog.settings.customizedSec)) : 5
            }
        }

        UiLabel { text: "" }
        UiButton {
            objectName: "exportVideoButton"
            text: Tr.s("IDS_EXPORT_VIDEO", "Export video")
            onClicked: if (dialog.host) dialog.host.setupVideoExport()
        }
    }
}
