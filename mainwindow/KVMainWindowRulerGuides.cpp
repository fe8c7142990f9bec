// What the shared widgets ask of the window (canvas view, histograms, named
// cursors, the active tool); the ruler guides are in KVMainWindowGuides.cpp.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "imaging/KvAdjustLayerUIControl.h"
#include "imaging/tonal/HistogramSet.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/WindowEventController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/PenController.h"
#include "canvas/ZoToolController.h"
#include "ui/ColorPicker.h"
#include "util/KVLog.h"
#include "app/FrameworkNotifyController.h"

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
    // Set before the histogram call because it is both an output for the caller and an input to
    // that call.
    isCmyk = getDocColorSpace() == 1;
    IKvPage *page = getCurrentPage();
    // Only the first selected object is measured. value(0) yields null for an empty selection, so
    // no page and no selection both pass a null object.
    return CHistogramSet::objectHistograms(page ? page->getSelectedObjects().value(0) : nullptr, isCmyk, histograms);
}

int CKVMainWindow::getDocColorSpace() const
{
    IFramework *framework = d->notifier->framework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    // The condition groups as (document && mode == 1) ? 1 : 0, so a missing document and every
    // other colour mode both give 0.
    return document && document->getColorMode() == 1 ? 1 : 0;
}

QCursor CKVMainWindow::getCursor(const QString &name) const
{
    return toolCursor(name);
}

int CKVMainWindow::activeToolType() const
{
    CZoToolController *tools = toolController();
    // -1 means there is no tool controller, so callers must not treat it as a tool.
    return tools ? tools->getToolType() : -1;
}

bool CKVMainWindow::adjustLayerWhetherSupportTools(const QString &toolType)
{
    CKvAdjustLayerUIControl *control = d->uiControls.adjustLayerControl;
    // With no adjustment layer control there is nothing to restrict, so every tool is reported as
    // supported.
    return !control || control->adjustLayerWhetherSupportTools(toolType);
}

void CKVMainWindow::doColorSucker(const QString &opkey)
{
    d->shellControllers.events->openColorPicker(opkey, this);
}

void CKVMainWindow::notifyColorPicker(const QString &opkey, const QColor &c)
{
    // Stored before the signal goes out, so directly connected slots already find the new colour
    // in the pen controller.
    d->pens->setPickedColor(c);
    emit syncSuckerColor(opkey, c);
    // Ends the picker's link once a colour has been delivered. The null slot removes every
    // connection from colorSelect to this window, while other receivers keep theirs.
    if (QWidget *picker = colorPicker())
        disconnect(picker, SIGNAL(colorSelect(QString, QColor, bool)), this, nullptr);
}
