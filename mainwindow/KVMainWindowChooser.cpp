// A picture file chosen for one purpose: inserted, filled with, handed to the
// collage or the layer-style texture panels (CPictureChooserController does
// the work).

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/PictureChooserController.h"

void CKVMainWindow::openFileForAddPic(const QString &opType, const QString &fillType)
{
    d->pictureChooser->openFileForAddPic(opType, fillType);
}
