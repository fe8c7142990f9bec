#include "app/KVQmlTypes.h"

#include "ai/AITaskScheduler.h"
#include "ai/AITaskSchedulerSetting.h"
#include "canvas/ZoToolController.h"
#include "document/PageThumbnailView.h"
#include "media/KVWaveChart.h"
#include "slicing/ExportSliceItem.h"
#include "slicing/ExportSlicePreview.h"
#include "slicing/SlicingController.h"
#include "vpfront/KVAnimatedPreview.h"
#include "vpfront/VPBlock.h"

#include <QQmlEngine>

// Types still to come with the shared widgets (ruler "CDrawPanel", curves
// "CBezierPanel", "FileContentItem", "FileSystemModel", "KvQrcode", "ZqImage",
// "TextFieldDoubleValidator") and the formula editor's "QFormulatorEditItem"
// are registered here, in the table's order, when their classes exist.
void registerQmlTypes()
{
    qmlRegisterType<CExportSlicePreview>("com.kestrova.CExportSlicePreview", 1, 0, "CExportSlicePreview");
    qmlRegisterType<CExportSliceItem>("com.kestrova.CExportSliceItem", 1, 0, "CExportSliceItem");
    qmlRegisterType<CSlicingController>("com.kestrova.CSlicingController", 1, 0, "CSlicingController");
    qmlRegisterType<CPageThumbnailView>("com.kestrova.PageThumbView", 1, 0, "PageThumbView");
    qmlRegisterType<CZoToolController>("com.kestrova.ZoToolController", 1, 0, "CZoToolController");
    qmlRegisterType<CKVAnimatedPreview>("com.kestrova.CKVAnimatedPreview", 1, 0, "CKVAnimatedPreview");
    qmlRegisterType<CAITaskSchedulerSetting>("com.kestrova.CAITaskSchedulerSetting", 1, 0,
                                             "CAITaskSchedulerSetting");
    qmlRegisterType<CAITaskScheduler>("com.kestrova.CAITaskScheduler", 1, 0, "CAITaskScheduler");
    qmlRegisterType<CKVWaveChart>("com.kestrova.CKVWaveChart", 1, 0, "CKVWaveChart");
    qmlRegisterType<CVPBlock>("com.kestrova.CVPBlock", 1, 0, "CVPBlock");
}
