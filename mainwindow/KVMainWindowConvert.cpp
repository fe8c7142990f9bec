// Conversions of the selected object: to a picture, to an editable SVG path, and
// a turned picture made upright by baking the turn into its pixels
// (CObjectConvertController does the work).

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/ObjectConvertController.h"

bool CKVMainWindow::doMenuproConvertToImage(bool bAutoSelect)
{
    return d->convert->convertToImage(bAutoSelect);
}

void CKVMainWindow::convertToSVGPath()
{
    d->convert->convertToSVGPath();
}

void CKVMainWindow::doMergeRotationAttribute()
{
    d->convert->doMergeRotationAttribute();
}

bool CKVMainWindow::mergeRotationAttribute(CKVRootObject *obj, bool a, bool b)
{
    return d->convert->mergeRotationAttribute(obj, a, b);
}
