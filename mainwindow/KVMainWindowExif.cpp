// The window's side of the pictures' EXIF records (formats/ExifRecord).
#include "mainwindow/KVMainWindow.h"

#include "formats/ExifRecord.h"

#include <qimageex/QImageEx.h>

// Emits the signal only if a model could be built, so a panel may get no answer to its request.
void CKVMainWindow::requestExifInfo(const QString &group)
{
    QVariantMap map;
    if (buildExifInfoModel(group, getSelectedObject(), map))
        emit updateExifInfo(map);
}

void CKVMainWindow::setObjectExifData(const QImageEx &image, CKVRootObject *object)
{
    // The helper works on this local copy, leaving the caller's image untouched.
    QImage picture(image);
    applyExifBlock(image.getExifData(), &picture, object);
}
