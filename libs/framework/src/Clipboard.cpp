/*
 * Fetches the clipboard's picture through Qt; out is emptied first, so a false return always
 * leaves it null.
 */
#include "framework/IFramework.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

bool getClipbordImage(QImage &out)
{
    out = QImage();
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage())
        return false;
    out = qvariant_cast<QImage>(data->imageData());
    return !out.isNull();
}
