// Copy, cut and paste of page objects and of selection pixels, and plain text
// on the system clipboard.

#include "document/ClipboardController.h"

#include "document/ClipboardHost.h"
#include "util/UtilFunction.h"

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

// A selected object whose own point editor may take copy and paste.
bool isVectorEditObject(CKVRootObject *obj)
{
    if (!obj)
        return false;
    CKVRootObject *parent = obj->parentObject();
    // A child counts through its SVG parent, whatever its own type is. A formula counts only
    // without a parent and with subtype 13001, so one inside a group takes the ordinary layer
    // path.
    return obj->GetType() == OT_SVG || (parent && parent->GetType() == OT_SVG)
        || (!parent && obj->GetType() == OT_MATH && obj->GetSubType() == 13001);
}

// An empty selection passes too, so true does not mean there is something to copy. copyObjects
// therefore still tests its layer list before handing it on.
bool allCopyable(IKvPage *page)
{
    for (CKVRootObject *obj : page->getSelectedObjects()) {
        if (!obj->canDo(CD_COPY))
            return false;
    }
    return true;
}

} // namespace

CClipboardController::CClipboardController(IClipboardHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CClipboardController::~CClipboardController() = default;

bool CClipboardController::vectorEditCopyPaste(bool isCopy, CKVRootObject *obj)
{
    if (!obj)
        return false;
    // When a child is selected, both the state query and the command below go to its parent. Only
    // one level is climbed.
    if (CKVRootObject *parent = obj->parentObject())
        obj = parent;
    QByteArray bytes;
    {
        // The inner block ends the writing stream before the bytes are read back. An object that
        // does not answer attribute 7 has no editor state to judge and is refused.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (!obj->GetAttribute(7, out))
            return false;
    }
    QDataStream in(bytes);
    // The two values are read in this order, the mode text and then the flag. If the attribute
    // wrote nothing, they come out empty and false, which the test below refuses.
    QString mode;
    bool editing = false;
    in >> mode >> editing;
    const int subtype = obj->GetSubType();
    // The editing flag is required in both modes. Subtypes 13001 and 13002 are taken in mode "add"
    // but not in "open", so a formula that passed isVectorEditObject can still be refused here and
    // fall back to the layer copy or paste.
    const bool takes = ((mode == QLatin1String("open") && subtype != 13001 && subtype != 13002)
                        || mode == QLatin1String("add"))
        && editing;
    if (!takes)
        return false;
    QByteArray command;
    QDataStream write(&command, QIODevice::WriteOnly);
    write << qint32(isCopy ? 4 : 15);
    // The reading stream works on the array as it is at this moment, so it has to be created after
    // the command number has been written. Built earlier, it would find no bytes.
    QDataStream read(command);
    obj->SetAttribute(6, read, true);
    return true;
}

bool CClipboardController::copyObjects()
{
    CKVRootObject *selected = m_host->selectedObject();
    // The point editor gets the first chance. If it declines, the same object is copied below like
    // any other layer.
    if (isVectorEditObject(selected) && vectorEditCopyPaste(true, selected))
        return true;
    IKvPage *page = m_host->currentPage();
    // One object that may not be copied stops the whole copy.
    if (!page || !allCopyable(page))
        return false;
    IFramework *framework = m_host->framework();
    if (!framework)
        return false;
    // With a selection region on the page, the pixels are copied instead of layers in two cases:
    // no object is selected, or the selected one is a picture. An object of another type falls
    // through to the layer copy.
    if (page->getSelectionObject() && page->hasSelectionRegion()) {
        if (!selected)
            return copySelectionImage(false);
        if (selected->GetType() == OT_IMAGE) {
            m_host->applyToolParams(selected, {{QStringLiteral("type"), QStringLiteral("select")},
                                               {QStringLiteral("action"), QStringLiteral("copy")}});
            return true;
        }
    }
    const QList<CKVRootObject *> layers = m_host->selectedLayers();
    // The empty test matters because allCopyable lets an empty selection through. Returning false
    // here also keeps cut from deleting anything.
    return !layers.isEmpty() && framework->copyObjects(layers);
}

void CClipboardController::cut()
{
    // Only what reached the clipboard leaves the page.
    if (copyObjects())
        m_host->deleteSelected();
}

void CClipboardController::paste()
{
    IFramework *framework = m_host->framework();
    // The operation code is read before the point editor or the paste can change it, so that the
    // value put back at the end is the one from entry.
    const int code = framework ? framework->getOperationCode() : 0;
    bool restoreCode = false;
    CKVRootObject *selected = m_host->selectedObject();
    if (isVectorEditObject(selected)) {
        if (vectorEditCopyPaste(false, selected))
            return;
        // A vector object is selected but its editor did not take the paste. The objects are then
        // pasted onto the page, and the operation code is set back afterwards.
        restoreCode = true;
    }
    IKvPage *page = m_host->currentPage();
    if (!framework || !page)
        return;
    // The pasted objects' middle goes to the page's centre: the clipboard's
    // picture of them spans exactly their bounds.
    QPointF centre(page->getSize().width() / 2, page->getSize().height() / 2);
    if (const QMimeData *data = QGuiApplication::clipboard()->mimeData(); data && data->hasImage()) {
        const QSize size = qvariant_cast<QImage>(data->imageData()).size();
        // This turns the middle into a top left corner: on a 1000 x 800 page a 200 x 100 picture
        // moves the point from (500, 400) to (400, 350). Without a picture on the clipboard, the
        // page's middle itself is passed on.
        centre -= QPointF(size.width() / 2.0, size.height() / 2.0);
    }
    // The row cache and the default name have to be set before pasteObjects and the name reset
    // after it. No return lies between them, so a paste that yields nothing still resets the name.
    m_host->cacheLayerRows();
    m_host->setDefaultLayerName(unsigned(UtilFunction::getNextLayerNumber()));
    QList<CKVRootObject *> pasted;
    m_host->pasteObjects(page, centre, pasted);
    m_host->resetDefaultLayerName();
    // Pasted objects carry no block program.
    for (CKVRootObject *obj : qAsConst(pasted))
        obj->setOtherParams(QStringLiteral("vpjson"), QString());
    // The block programs are told after the loop above has emptied "vpjson", so they meet the
    // objects in their final state.
    if (!pasted.isEmpty())
        m_host->objectsPasted();
    if (restoreCode)
        framework->setOperationCode(code, true, false);
}

bool CClipboardController::canCopySelection()
{
    IKvPage *page = m_host->currentPage();
    // True on a page with nothing selected as well, because allCopyable accepts an empty
    // selection.
    return page && allCopyable(page);
}

bool CClipboardController::copySelectionImage(bool asNewLayer)
{
    IKvPage *page = m_host->currentPage();
    CKVRootObject *selection = page ? page->getSelectionObject() : nullptr;
    IFramework *framework = m_host->framework();
    if (!selection || !framework)
        return false;
    QRect rect;
    // Besides the pixels, the call fills rect with their place, which later positions the new
    // layer.
    const QImage image = selection->getImageByName(QStringLiteral("selection_boundingRect"), &rect, 16);
    if (image.isNull())
        return false;
    // A big selection reaches the clipboard scaled down; a new layer keeps every pixel.
    QImage forClipboard = image;
    // The product is formed in 64 bits because 50000 x 50000 would overflow an int. With the
    // default limit of 67108864 pixels, a 10000 x 8000 selection (80000000) is reduced to 2000 x
    // 1600.
    if (qint64(image.width()) * image.height() > m_bigPixels)
        forClipboard = image.scaled(clipboardSide, clipboardSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!framework->copyImage(forClipboard))
        return false;
    if (!asNewLayer)
        return true;
    // The layer is built from image, not from the reduced clipboard picture. The clipboard is
    // filled by now, so the failures from here on still return true.
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, QImageEx(image), -1, true, page);
    if (!obj)
        return true;
    // Once the bracket is open, each way out has to call endLayerCommand, including the one for a
    // refused insert.
    m_host->beginLayerCommand();
    int position = -1;
    CKVRootObject *target = nullptr;
    m_host->insertTarget(position, target);
    if (!page->insertObject(position, target, obj, true, true, true)) {
        // An object that the page refused is released here, since no page holds it.
        obj->Release();
        m_host->endLayerCommand();
        return true;
    }
    // Position and size come from the selection's bounding rectangle, so the layer lies exactly
    // over the pixels it was taken from.
    obj->setPos(rect.topLeft(), false);
    obj->setSize(rect.size(), false, true);
    obj->setVisible(true, false);
    page->clearSelection();
    obj->doSelected(true, false);
    m_host->endLayerCommand();
    return true;
}

void CClipboardController::setClipboardText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text, QClipboard::Clipboard);
}

QString CClipboardController::clipboardText()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}
