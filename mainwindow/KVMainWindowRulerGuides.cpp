// What the shared widgets ask of the window (canvas view, histograms, named
// cursors, the active tool); the ruler guides are in KVMainWindowGuides.cpp.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/KvAdjustLayerUIControl.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/PenController.h"
#include "canvas/ZoToolController.h"
#include "ui/ColorPicker.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

QGraphicsView *CKVMainWindow::currentDrawView() const
{
    return getCurrentDrawView();
}

bool CKVMainWindow::getHistoGramValue(QVector<QVector<int>> &histograms, bool &isCmyk)
{
    // The picture's own five arrays: composite and R, G, B (or C, M, Y, K in a CMYK document).
    histograms = QVector<QVector<int>>(5, QVector<int>(256, 0));
    isCmyk = getDocColorSpace() == 1;
    IKvPage *page = getCurrentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    CKVRootObject *obj = selected.isEmpty() ? nullptr : selected.constFirst();
    if (!obj || !obj->isVisible() || (obj->GetType() != OT_IMAGE && obj->GetType() != OT_EFFECTLAYER))
        return false;
    QVector<qint32> arrays(5 * 256, 0);
    if (obj->getImageByName(QStringLiteral("original_histogram_by_colorspace"), arrays.data(), isCmyk ? 5 : 4)
            .isNull())
        return false;
    for (int c = 0; c < 5; ++c)
        for (int i = 0; i < 256; ++i)
            histograms[c][i] = arrays.at(c * 256 + i);
    return true;
}

int CKVMainWindow::getDocColorSpace() const
{
    IFramework *framework = d->services.framework;
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    return document && document->getColorMode() == 1 ? 1 : 0;
}

QCursor CKVMainWindow::getCursor(const QString &name) const
{
    return toolCursor(name);
}

int CKVMainWindow::activeToolType() const
{
    CZoToolController *tools = toolController();
    return tools ? tools->getToolType() : -1;
}

bool CKVMainWindow::adjustLayerWhetherSupportTools(const QString &toolType)
{
    CKvAdjustLayerUIControl *control = d->services.adjustLayerControl;
    return !control || control->adjustLayerWhetherSupportTools(toolType);
}

void CKVMainWindow::doColorSucker(const QString &opkey)
{
    if (colorPicker())
        return;
    auto *picker = new ColorPicker(opkey, this);
    connect(picker, &ColorPicker::colorSelect, this, &CKVMainWindow::notifyColorPicker);
    // The overlay announces its close from inside its own handlers: it goes
    // once they have returned.
    connect(picker, &ColorPicker::closePicker, this, &CKVMainWindow::closeColorPicker, Qt::QueuedConnection);
    setColorPicker(picker);
    picker->show();
}

void CKVMainWindow::notifyColorPicker(const QString &opkey, const QColor &c)
{
    d->pens->setPickedColor(c);
    emit syncSuckerColor(opkey, c);
    if (QWidget *picker = colorPicker())
        disconnect(picker, SIGNAL(colorSelect(QString, QColor, bool)), this, nullptr);
}
