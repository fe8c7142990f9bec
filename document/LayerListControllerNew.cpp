// CLayerListController: blank layers, pasting, the insertion point, the
// histogram picture and the layer-style query.

#include "document/LayerListController.h"

#include "document/LayerController.h"
#include "document/LayerListModel.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerNameManager.h>
#include <framework/ObjectTypes.h>

#include <zozada/Histogram.h>

#include <QColor>

void CLayerListController::createBlankImage(QColor inputBgColor, bool bAddToUndo, bool selectObject)
{
    IKvPage *page = livePage();
    if (!page)
        return;
    // The rows are brought up to date before the new layer exists, and again at the end if one was
    // made.
    updateAllLayers();
    if (bAddToUndo)
        setBeforeCmdList(false);
    CKVRootObject *obj =
        page->createBlankImage(inputBgColor, CLayerNameManager::getNewBlankImageName(page), bAddToUndo, selectObject);
    // With this setting on, the new layer becomes the only selected one. It is done before
    // setAfterCmdList so that it happens within the recorded command.
    if (obj && CKVAppSetting::GetInstance()->getAddObjSelected()) {
        page->clearSelection();
        obj->doSelected(true, false);
    }
    if (bAddToUndo)
        setAfterCmdList();
    if (obj)
        updateAllLayers();
}

// Returns how many objects came in, 0 on failure. The list is emptied before any check, so a
// caller never finds older entries in it after an early return.
int CLayerListController::pasteObjects(IKvPage *page, const QPointF &position, QList<CKVRootObject *> &objects)
{
    IFramework *framework = GetFramework();
    objects.clear();
    if (!framework || !page)
        return 0;
    // Has to run before the paste: it notes the selection that undo will bring back and drops the
    // records of commands the push is about to free.
    setBeforeCmdList(false);
    const int count = framework->pasteObjects(page, position, objects);
    if (count <= 0) {
        // Nothing was pushed: the announcement lapses.
        dropCmdList();
        return 0;
    }
    page->clearSelection();
    for (CKVRootObject *obj : qAsConst(objects)) {
        if (obj)
            obj->doSelected(true, false);
    }
    setAfterCmdList();
    updateAllLayers();
    return count;
}

// Returns the row of the insertion target, or -1 when there is none or it has no row, as for a
// layer inside a collapsed group. position and target are filled by the page and reset first, so
// they are also defined when there is no page.
int CLayerListController::getInsertTarget(int &position, CKVRootObject *&target)
{
    IKvPage *page = livePage();
    position = -1;
    target = nullptr;
    if (!page)
        return -1;
    page->getInsertTarget(position, target);
    // With no target set, the first selected layer is made the page's target and the page is asked
    // again. The query can therefore change the page's state.
    if (!target && !m_selected.isEmpty()) {
        CKVRootObject *first = m_selected.first();
        page->setInsertTarget(first->parentObject(), first);
        page->getInsertTarget(position, target);
    }
    return target ? m_layerModel->rowOfObject(maskBody(target)) : -1;
}

// Gives a null image when the page, the document, the key or the layer is missing, or when the
// layer is hidden.
QImage CLayerListController::createHistogramImage(const QVariantMap &parameters)
{
    IKvPage *page = livePage();
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    if (!page || !document || !parameters.contains(QStringLiteral("objId")))
        return QImage();
    // The layer model puts the object's key into the picture's address.
    bool ok = false;
    const QString key = parameters.value(QStringLiteral("objId")).toString().trimmed();
    // Only the ok flag matters here: a key that isn't an unsigned whole number, such as "abc", is
    // never looked up. The search itself uses the text.
    key.toULongLong(&ok);
    CKVRootObject *obj = ok ? page->findObjectByKey(key) : nullptr;
    if (!obj || !obj->isShowContent())
        return QImage();
    // Colour mode 1 is drawn with five tables, anything else with four. The drawing call below
    // works out the same count again, so the two must change together.
    const bool cmyk = document->getColorMode() == 1;
    const int channels = cmyk ? 5 : 4;
    int tables[5][256] = {};
    obj->getImageByName(QStringLiteral("original_histogram_by_colorspace"), tables, channels);
    // The drawing call wants an array of row pointers. They point into the local tables, which
    // start as zeros, so a channel that isn't filled counts as empty.
    const int *rows[5] = {tables[0], tables[1], tables[2], tables[3], tables[4]};
    const QSize size(340, 115);
    const QColor background(0, 0, 0, 128);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(background);
    const QColor rgb[5] = {QColor(255, 255, 255, 60), QColor(255, 0, 0, 60), QColor(0, 255, 0, 60),
                           QColor(0, 0, 255, 60), QColor(0, 0, 255, 60)};
    const QColor cmykRow[5] = {QColor(255, 255, 255, 60), QColor(0, 153, 228, 60), QColor(234, 0, 130, 60),
                               QColor(255, 240, 0, 60), QColor(12, 0, 19, 60)};
    drawHistoGramToImage(image, background, size, 0, (cmyk ? 1 : 0) + 4, rows, nullptr, cmyk ? cmykRow : rgb);
    return image;
}

bool CLayerListController::hasLayerStyle(CKVRootObject *obj) const
{
    return CLayerController().hasLayerStyle(obj);
}
