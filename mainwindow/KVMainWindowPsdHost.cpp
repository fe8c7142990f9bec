/*
 * Turns the requests of Photoshop import and export into calls on the window, its private
 * controllers and the text font helper. State that spans several calls is kept outside this class:
 * createDocument and insertPsdLayerCanceled enter the import document into d->psdImport, and
 * insertPsdLayerFinish clears it. Slices go in through setUserSlices, which makes the page's slice
 * object when there is none, and come out through pageSlices. Much of the rest is plain
 * forwarding.
 */
#include "mainwindow/KVMainWindowPsdHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/DocumentController.h"
#include "document/DocumentOpenController.h"
#include "document/LayerListController.h"
#include "document/PsdImportController.h"
#include "formats/KvColorspaceUIControl.h"
#include "objects/InsertController.h"
#include "objects/TextFontHelper.h"
#include "slicing/ZoSliceObj.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/framework.h>
#include <kvobjects/TextObject.h>

CKVMainWindowPsdHost::CKVMainWindowPsdHost(CKVMainWindow *window) : m_window(window)
{
}

void CKVMainWindowPsdHost::showInformationBox(const QString &info)
{
    m_window->showInformationBox(info);
}

int CKVMainWindowPsdHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                      const QString &icon)
{
    return m_window->showMessage(title, text, buttons, icon);
}

void CKVMainWindowPsdHost::showProgressDialog(int kind)
{
    m_window->showProgressDialog(kind);
}

QString CKVMainWindowPsdHost::waitDialogResult(const QString &qmlName)
{
    return m_window->waitDialogResult(qmlName);
}

void CKVMainWindowPsdHost::notifyProgress(int param, int percent, int type)
{
    m_window->notifyProgressChanged(param, percent, type);
}

IKvPage *CKVMainWindowPsdHost::getCurrentPage()
{
    return m_window->getCurrentPage();
}

void CKVMainWindowPsdHost::createDocument()
{
    // The document has to be made before the framework is asked for the current one, as the code
    // counts on the new document being current by then. Asked earlier, it would name the document
    // that was open before.
    m_window->handle_for_createDocument();
    IFramework *framework = GetFramework();
    // Without a framework the import document is set to null, the same value insertPsdLayerFinish
    // leaves behind.
    m_window->d->psdImport->setImportDocument(framework ? framework->getCurrentDocument() : nullptr);
}

void CKVMainWindowPsdHost::afterLoadImage(const QString &path)
{
    m_window->handle_for_afterLoadImage(true, path, true, 0);
}

void CKVMainWindowPsdHost::changeViewZoom(int step, bool fromToolbar)
{
    m_window->changeViewZoom(step, fromToolbar);
}

void CKVMainWindowPsdHost::addTempFile(const QString &path)
{
    m_window->d->documentController->addTempFile(path);
}

void CKVMainWindowPsdHost::insertPsdLayerFinish(const QString &path, bool end)
{
    // The window handles the layer while the import document is still set; it is cleared
    // afterwards, whatever the value of end.
    m_window->insertPsdLayerFinish(path, end);
    m_window->d->psdImport->setImportDocument(nullptr);
}

void CKVMainWindowPsdHost::insertPsdLayerCanceled(IDocument *created)
{
    // A null document leaves the import document as it stands. A given one is entered before the
    // window's cancel runs, so the cancel already finds it in place.
    if (created)
        m_window->d->psdImport->setImportDocument(created);
    m_window->insertPsdLayerCanceled();
}

void CKVMainWindowPsdHost::clampPageSize(int &width, int &height)
{
    // Works on the caller's variables: after the call width and height hold the clamped values.
    CKVMainWindow::clampPageSize(width, height);
}

void CKVMainWindowPsdHost::updateDocSize(int width, int height, bool keepZoom)
{
    m_window->updateDocSize(width, height, keepZoom);
}

void CKVMainWindowPsdHost::setDocInfo(const QVariantMap &values)
{
    m_window->setDocInfo(values);
}

void CKVMainWindowPsdHost::setWindowTitle(const QString &title)
{
    m_window->setWindowTitle(title);
}

void CKVMainWindowPsdHost::showCanvasAdjustedMessage()
{
    m_window->showCanvasAdjustedMessage();
}

int CKVMainWindowPsdHost::addRulerGuide(int direction, int position, int unit)
{
    return m_window->addRulerGuide(direction, position, unit);
}

QByteArray CKVMainWindowPsdHost::lastIccData()
{
    // The colorspace control may not have been made yet; the answer is then an empty array.
    CKvColorspaceUIControl *control = m_window->d->uiControls.colorspaceControl;
    return control ? control->getLastIccData() : QByteArray();
}

bool CKVMainWindowPsdHost::addImageObject(CKVRootObject *object, bool insert, const QString &kind, int dpi,
                                          const QString &sourcePath, const QString &name, const QPoint &offset)
{
    return m_window->addImageObject(object, insert, kind, dpi, sourcePath, name, offset);
}

void CKVMainWindowPsdHost::resetDropPosition()
{
    // A default QPointF is the point (0, 0).
    m_window->d->insert->setInsertPos(QPointF());
}

CKVRootObject *CKVMainWindowPsdHost::createTextObject(const PsdTextLayerData &data)
{
    return CTextFontHelper::instance()->createTextObjectFromPsdLayer(data);
}

void CKVMainWindowPsdHost::setUserSlices(IKvPage *page, const QList<QRect> &slices)
{
    if (!page)
        return;
    // The cast gives null both for a page without a slice object and for one of another type. In
    // either case a new object is made below and set on the page.
    auto *slice = dynamic_cast<CZoSliceObj *>(page->getSliceObject());
    if (!slice) {
        slice = new CZoSliceObj(0, 0);
        slice->setAllSliceVisible(true);
        // Sent just when a slice object is made here. A page that already has one keeps its
        // visibility settings, and no notice goes out.
        emit m_window->notifyShowSliceChanged(true);
        slice->setAutoSliceVisible(true);
        if (QGraphicsItem *item = slice->GetGraphicsItemPtr())
            item->setPos(0, 0);
        // The new object gets the page's size before the page takes it, so it is not attached
        // without a size.
        slice->setSize(page->getSize(), false, true);
        page->setSliceObject(slice);
    }
    // The list is built in full and handed over in one call, in the order given. Two rectangles
    // become two USER_SLICE items, and an empty input hands over an empty list.
    SliceList list;
    for (const QRect &rect : slices) {
        CSliceItem item;
        item.rcSlice = rect;
        item.type = CSliceItem::USER_SLICE;
        list.append(item);
    }
    slice->setUserSlices(list);
}

int CKVMainWindowPsdHost::mainPageIndex()
{
    return m_window->mainPageIndex();
}

// Ends in the same window call as setDocInfo, so both interfaces get the same treatment of
// existing values.
void CKVMainWindowPsdHost::mergeDocInfo(const QVariantMap &values)
{
    m_window->setDocInfo(values);
}

void CKVMainWindowPsdHost::notifyImageProcessFinished()
{
    emit m_window->notifyImageProcessFinished();
}

void CKVMainWindowPsdHost::buildHistoricalData(const QString &path)
{
    m_window->buildHistoricalData(path);
}

void CKVMainWindowPsdHost::runAfterLoadCallback()
{
    // The callback is copied into a local, so it stays alive while it runs even if the call
    // changes the open controller's state. An empty callback is skipped.
    if (auto afterLoad = m_window->d->openController->state().afterLoad)
        afterLoad(true);
}

void CKVMainWindowPsdHost::setFillProperty(CKVRootObject *object, int fillType, const QVariantMap &params)
{
    m_window->setFillPropertyImpl(object, fillType, params);
}

bool CKVMainWindowPsdHost::closeDocumentQuietly(IDocument *document)
{
    // closeDocument takes an index, so the document is looked up first. With documents A, B and C
    // open, asking for B closes index 1. The loop ends there, because the indices may have moved
    // after a close; a document that is not in the window gives false.
    for (int i = 0; i < m_window->documentCount(); ++i) {
        if (m_window->documentAt(i) == document) {
            m_window->closeDocument(i, false);
            return true;
        }
    }
    return false;
}

IDocument *CKVMainWindowPsdHost::getCurrentDocument()
{
    return m_window->getCurrentDocument();
}

QVariantMap CKVMainWindowPsdHost::docInfo()
{
    return m_window->docInfo();
}

QString CKVMainWindowPsdHost::layerName(CKVRootObject *object)
{
    CLayerListController *layers = m_window->layerListController();
    return layers ? layers->getLayerName(object) : QString();
}

bool CKVMainWindowPsdHost::queryTextState(int state, CKVRootObject *object)
{
    return CTextFontHelper::instance()->queryTextState(state, object);
}

QString CKVMainWindowPsdHost::abbrFamily(const QString &fontName)
{
    return CTextFontHelper::instance()->getAbbrFamily(fontName);
}

bool CKVMainWindowPsdHost::pageSlices(IKvPage *page, QList<QPair<int, QRect>> &slices)
{
    // A null page and a page without a CZoSliceObj both give false and leave the caller's list
    // alone. That differs from true with nothing added, which means the slice object holds no
    // slices.
    auto *slice = page ? dynamic_cast<CZoSliceObj *>(page->getSliceObject()) : nullptr;
    if (!slice)
        return false;
    // Entries are appended and the list is not cleared, so the caller should pass an empty one.
    // Slices of each type are reported, with the type first in the pair.
    for (const CSliceItem &item : slice->allSlices())
        slices.append({item.type, item.rcSlice});
    return true;
}

QString CKVMainWindowPsdHost::textLayout(CKVRootObject *object)
{
    // The cast also accepts null, so a missing object and one that is not text both give an empty
    // string.
    auto *text = dynamic_cast<CTextObject *>(object);
    return text ? text->layoutJson() : QString();
}
