/*
 * Makes the C++ items and controllers usable as elements in QML scenes. Each registration ties a
 * class to a module name, version 1.0 and an element name, and QML finds the class only through
 * these. Qt creates the objects itself when a scene uses them, so each class needs a default
 * constructor.
 */
#include "app/KVQmlTypes.h"

#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "canvas/ZoToolController.h"
#include "document/PageThumbnailView.h"
#include "media/KVWaveChart.h"
#include "slicing/ExportSliceItem.h"
#include "slicing/ExportSlicePreview.h"
#include "slicing/SlicingController.h"
#include "ui/BezierPanel.h"
#include "ui/DisplayFileSystemModel.h"
#include "ui/DrawPanel.h"
#include "ui/FileContent.h"
#include "ui/KvQrcode.h"
#include "ui/TextFieldDoubleValidator.h"
#include "ui/ZqImage.h"
#include "vpfront/KVAnimatedPreview.h"
#include "vpfront/VPBlock.h"

#include <fmlcore/QFormulatorEditItem.h>

#include <QQmlEngine>

// The strings are matched when a scene loads, not by the compiler. Renaming a module or element
// here without changing the imports makes those scenes fail at run time.
void registerQmlTypes()
{
    qmlRegisterType<CDrawPanel>("com.kestrova.CDrawPanel", 1, 0, "CDrawPanel");
    qmlRegisterType<CExportSlicePreview>("com.kestrova.CExportSlicePreview", 1, 0, "CExportSlicePreview");
    qmlRegisterType<CExportSliceItem>("com.kestrova.CExportSliceItem", 1, 0, "CExportSliceItem");
    qmlRegisterType<CSlicingController>("com.kestrova.CSlicingController", 1, 0, "CSlicingController");
    qmlRegisterType<CBezierPanel>("com.kestrova.CBezierPanel", 1, 0, "CBezierPanel");
    qmlRegisterType<FileContent>("protocol.filecontent", 1, 0, "FileContentItem");
    // The element name differs from the class: QML writes FileSystemModel and gets a
    // DisplayFileSystemModel.
    qmlRegisterType<DisplayFileSystemModel>("io.qt.examples.quick.controls.filesystembrowser", 1, 0,
                                            "FileSystemModel");
    qmlRegisterType<KvQrcode>("com.kestrova.KvQrcode", 1, 0, "KvQrcode");
    qmlRegisterType<ZqImage>("com.kestrova.ZqImage", 1, 0, "ZqImage");
    // QML knows this class by the shorter name PageThumbView.
    qmlRegisterType<CPageThumbnailView>("com.kestrova.PageThumbView", 1, 0, "PageThumbView");
    // Here the module name has no leading C but the element name does.
    qmlRegisterType<CZoToolController>("com.kestrova.ZoToolController", 1, 0, "CZoToolController");
    qmlRegisterType<CKVAnimatedPreview>("com.kestrova.CKVAnimatedPreview", 1, 0, "CKVAnimatedPreview");
    qmlRegisterType<TextFieldDoubleValidator>("com.kestrova.TextFieldDoubleValidator", 1, 0,
                                              "TextFieldDoubleValidator");
    qmlRegisterType<CAITaskSchedulerSetting>("com.kestrova.CAITaskSchedulerSetting", 1, 0,
                                             "CAITaskSchedulerSetting");
    qmlRegisterType<CAITaskScheduler>("com.kestrova.CAITaskScheduler", 1, 0, "CAITaskScheduler");
    qmlRegisterType<CKVWaveChart>("com.kestrova.CKVWaveChart", 1, 0, "CKVWaveChart");
    qmlRegisterType<QFormulatorEditItem>("com.kestrova.QFormulatorEditItem", 1, 0, "QFormulatorEditItem");
    qmlRegisterType<CVPBlock>("com.kestrova.CVPBlock", 1, 0, "CVPBlock");
}
