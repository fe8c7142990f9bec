// Copy, cut and paste of page objects and of selection pixels, and plain text
// on the system clipboard.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "util/KVLog.h"
#include "util/UtilFunction.h"
#include "vpfront/KVVPController.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <qimageex/QImageEx.h>

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Largest side of a picture put on the clipboard from a big selection.
constexpr int kClipboardSide = 2000;
constexpr qint64 kBigPixels = qint64(8192) * 8192;

// A selected object whose own point editor may take copy and paste.
bool isVectorEditObject(CKVRootObject *obj)
{
    if (!obj)
        return false;
    CKVRootObject *parent = obj->parentObject();
    return obj->GetType() == OT_SVG || (parent && parent->GetType() == OT_SVG)
        || (!parent && obj->GetType() == OT_MATH && obj->GetSubType() == 13001);
}

} // namespace

bool CKVMainWindow::vectorEditCopyPaste(bool isCopy, CKVRootObject *obj)
{
    if (!obj)
        return false;
    if (CKVRootObject *parent = obj->parentObject())
        obj = parent;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (!obj->GetAttribute(7, out))
            return false;
    }
    QDataStream in(bytes);
    QString mode;
    bool editing = false;
    in >> mode >> editing;
    const int subtype = obj->GetSubType();
    const bool takes = ((mode == QLatin1String("open") && subtype != 13001 && subtype != 13002)
                        || mode == QLatin1String("add"))
        && editing;
    if (!takes)
        return false;
    QByteArray command;
    QDataStream write(&command, QIODevice::WriteOnly);
    write << qint32(isCopy ? 4 : 15);
    QDataStream read(command);
    obj->SetAttribute(6, read, true);
    return true;
}

void CKVMainWindow::copy()
{
    copyObjects();
}

// Answers whether anything was copied.
bool CKVMainWindow::copyObjects()
{
    CKVRootObject *selected = getSelectedObject();
    if (isVectorEditObject(selected) && vectorEditCopyPaste(true, selected))
        return true;
    IKvPage *page = getCurrentPage();
    if (!page)
        return false;
    // One object that may not be copied stops the whole copy.
    for (CKVRootObject *obj : page->getSelectedObjects()) {
        if (!obj->canDo(CD_COPY))
            return false;
    }
    IFramework *framework = d->services.framework;
    if (!framework)
        return false;
    if (page->getSelectionObject() && page->hasSelectionRegion()) {
        if (!selected)
            return copySelectionImage(false);
        if (selected->GetType() == OT_IMAGE) {
            applyToolParams(selected, {{QStringLiteral("type"), QStringLiteral("select")},
                                       {QStringLiteral("action"), QStringLiteral("copy")}});
            return true;
        }
    }
    const QList<CKVRootObject *> layers = d->layerList->getLayerListModel()->getSelectedObjects(false);
    return !layers.isEmpty() && framework->copyObjects(layers);
}

void CKVMainWindow::cut()
{
    // Only what reached the clipboard leaves the page.
    if (copyObjects())
        deleteObj();
}

void CKVMainWindow::paste()
{
    IFramework *framework = d->services.framework;
    const int code = framework ? framework->getOperationCode() : 0;
    bool restoreCode = false;
    CKVRootObject *selected = getSelectedObject();
    if (isVectorEditObject(selected)) {
        if (vectorEditCopyPaste(false, selected))
            return;
        restoreCode = true;
    }
    IKvPage *page = getCurrentPage();
    if (!framework || !page)
        return;
    // The pasted objects' middle goes to the page's centre: the clipboard's
    // picture of them spans exactly their bounds.
    QPointF centre(page->getSize().width() / 2, page->getSize().height() / 2);
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData(); data && data->hasImage()) {
        const QSize size = qvariant_cast<QImage>(data->imageData()).size();
        centre -= QPointF(size.width() / 2.0, size.height() / 2.0);
    }
    emit notifyCacheObjectListIndexs();
    updateDefaultLayerName(unsigned(UtilFunction::getNextLayerNumber()));
    QList<CKVRootObject *> pasted;
    d->layerList->pasteObjects(page, centre, pasted);
    resetDefaultNameIndex();
    // Pasted objects carry no block program.
    for (CKVRootObject *obj : qAsConst(pasted))
        obj->setOtherParams(QStringLiteral("vpjson"), QString());
    if (!pasted.isEmpty()) {
        if (CKVVPController *vp = CKVAppInstance::GetInstance()->getVPController())
            vp->objectSelectChanged();
    }
    if (restoreCode)
        framework->setOperationCode(code, true, false);
}

void CKVMainWindow::copyToClipboard(const QString &cpContent)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(cpContent, QClipboard::Clipboard);
}

QString CKVMainWindow::getClipboardData()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

bool CKVMainWindow::supportCopyObjs() const
{
    IKvPage *page = const_cast<CKVMainWindow *>(this)->getCurrentPage();
    if (!page)
        return false;
    for (CKVRootObject *obj : page->getSelectedObjects()) {
        if (!obj->canDo(CD_COPY))
            return false;
    }
    return true;
}

bool CKVMainWindow::copySelectionImage(bool asNewLayer)
{
    IKvPage *page = getCurrentPage();
    CKVRootObject *selection = page ? page->getSelectionObject() : nullptr;
    IFramework *framework = d->services.framework;
    if (!selection || !framework)
        return false;
    QRect rect;
    const QImage image = selection->getImageByName(QStringLiteral("selection_boundingRect"), &rect, 16);
    if (image.isNull())
        return false;
    // A big selection reaches the clipboard scaled down; a new layer keeps every pixel.
    QImage forClipboard = image;
    if (qint64(image.width()) * image.height() > kBigPixels)
        forClipboard = image.scaled(kClipboardSide, kClipboardSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!framework->copyImage(forClipboard))
        return false;
    if (!asNewLayer)
        return true;
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, QImageEx(image), -1, true, page);
    if (!obj)
        return true;
    d->layerList->setBeforeCmdList(false);
    int position = -1;
    CKVRootObject *target = nullptr;
    d->layerList->getInsertTarget(position, target);
    if (!page->insertObject(position, target, obj, true, true, true)) {
        obj->Release();
        d->layerList->setAfterCmdList();
        return true;
    }
    obj->setPos(rect.topLeft(), false);
    obj->setSize(rect.size(), false, true);
    obj->setVisible(true, false);
    page->clearSelection();
    obj->doSelected(true, false);
    d->layerList->setAfterCmdList();
    return true;
}
