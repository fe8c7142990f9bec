/*
 * Answers the picture provider's requests by asking the window and its controllers for the image
 * at the moment of the call. Nothing is cached here, so each answer reflects the current page,
 * selection and open loaders. Sources that may be absent, such as the PDF controller, the RAW
 * reader and the costume controller, are tested first, and a null QImage is returned in their
 * place. Callers should check isServing before the rest, since it tells whether the window still
 * has its main view.
 */
#include "mainwindow/KVMainWindowPageImageHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/LayerListController.h"
#include "formats/AdvanceRawReader.h"
#include "formats/OpenPdfController.h"
#include "app/FrameworkNotifyController.h"
#include "app/KVAppInstance.h"
#include "vpfront/KVAnimatedController.h"
#include "imaging/ImageLevelsController.h"

#include <QQuickWidget>

// Only stores the pointer. No member of the window is touched, so the host can be built while the
// window is still being set up.
CKVMainWindowPageImageHost::CKVMainWindowPageImageHost(CKVMainWindow *window)
    : m_window(window)
{
}

bool CKVMainWindowPageImageHost::isServing() const
{
    // The main QML view is the measure: as long as it exists requests are answered, and without it
    // this returns false.
    return m_window->d->qml->mainView() != nullptr;
}

IFramework *CKVMainWindowPageImageHost::framework() const
{
    return m_window->d->notifier->framework();
}

IKvPage *CKVMainWindowPageImageHost::currentPage()
{
    return m_window->getCurrentPage();
}

CKVRootObject *CKVMainWindowPageImageHost::selectedObject()
{
    return m_window->getSelectedObject();
}

CKVRootObject *CKVMainWindowPageImageHost::findObjectByKey(const QString &key)
{
    return m_window->findObjectByKey(key);
}

quint32 *CKVMainWindowPageImageHost::colorLevelTable()
{
    // Returns a bare pointer with no length, so the caller must already know the table's size.
    return m_window->d->effects.levels->colorLevelTable(0);
}

QImage CKVMainWindowPageImageHost::channelColourImage(const QVariantMap &params)
{
    return m_window->channelColourImage(params);
}

QImage CKVMainWindowPageImageHost::effectThumbnail(const QString &id)
{
    // Starts as a null image that processThumbImage fills through the pointer. If the id leads to
    // no picture and nothing is written, the caller gets the null image.
    QImage thumbnail;
    m_window->processThumbImage(&thumbnail, id);
    return thumbnail;
}

QImage CKVMainWindowPageImageHost::costumeThumbnail(int n)
{
    CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController();
    // The controller is fetched on every call and may be null; a null QImage then takes the place
    // of the thumbnail. costumePicture follows the same rule for the full picture.
    return costumes ? costumes->getPortraitThumbnail(n) : QImage();
}

QImage CKVMainWindowPageImageHost::costumePicture(int n)
{
    CKVAnimatedController *costumes = CKVAppInstance::GetInstance()->getAnimatedController();
    return costumes ? costumes->getPortraitImage(n) : QImage();
}

QImage CKVMainWindowPageImageHost::pdfThumbnail(int index)
{
    COpenPdfController *pdf = m_window->openPdfController();
    // The index is not checked here. The explicit QImage gives both branches of the conditional
    // the same type.
    return pdf ? QImage(pdf->getOpenPdfThumb(index)) : QImage();
}

QImage CKVMainWindowPageImageHost::rawReaderPreview()
{
    CAdvanceRawReader *reader = m_window->rawReader();
    // Stays null when there is no reader, so callers see "no preview" and not an error.
    QImage image;
    if (reader)
        reader->getPreviewImage(image);
    return image;
}

QImage CKVMainWindowPageImageHost::rawReaderHistogram(const QVariantMap &params)
{
    CAdvanceRawReader *reader = m_window->rawReader();
    QImage image;
    if (reader)
        reader->getHistogramImage(image, params);
    return image;
}

QImage CKVMainWindowPageImageHost::layerHistogramImage(const QVariantMap &params)
{
    return m_window->d->layerList->createHistogramImage(params);
}

QImage CKVMainWindowPageImageHost::requestCodeImage(const QString &id)
{
    // Passes no pointer for the original size and an invalid QSize, so no particular size is
    // requested and the source size is not reported back. Callers that need it must read it from
    // the image.
    return m_window->requestImage(id, nullptr, QSize());
}
