// The window's image provider rows, which forward to the "CodeImg" picture
// provider (canvas/PageImageProvider.h).

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/PageImageProvider.h"

// Parsing and readImageFile() call static functions of the provider, so neither depends on
// d->pageImages.
QVariantMap CKVMainWindow::parsePageData(const QString &text)
{
    return CPageImageProvider::parsePageData(text);
}

QImage CKVMainWindow::readImageFile(const QString &path)
{
    return CPageImageProvider::readImageFile(path);
}

QImage CKVMainWindow::getImageByUrl(const QString &url)
{
    return d->pageImages->getImageByUrl(url);
}

QImage CKVMainWindow::maskSetupImage() const
{
    return d->pageImages->maskSetupImage();
}

// Reaches the same provider instance that answers getImageByUrl() and maskSetupImage(), so
// d->pageImages must be set before the three are called.
void CKVMainWindow::setCustomMaskSource(const QImage &image)
{
    d->pageImages->setCustomMaskSource(image);
}
