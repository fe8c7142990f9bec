// Putting pictures and text on pages, and the element and other-parameter
// editing of the panels: forwards to the insert controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/InsertController.h"

#include <framework/ObjectTypes.h>

// CKVMainWindowInsertHost::nextInsertPoint() reads the same point from d->insert, so both routes
// share one controller's state.
QPointF CKVMainWindow::nextInsertPoint()
{
    return d->insert->nextInsertPoint();
}

bool CKVMainWindow::setImgInsertPos(int x, int y)
{
    return d->insert->setImgInsertPos(x, y);
}

// kind, filePath and baseName are all strings, so a mix-up in their order would compile without a
// warning.
bool CKVMainWindow::addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi,
                                   const QString &filePath, const QString &baseName, const QPoint &offset)
{
    return d->insert->addImageObject(obj, insert, kind, dpi, filePath, baseName, offset);
}

void CKVMainWindow::insertPictureFile(const QString &path, const QString &kind)
{
    d->insert->insertPictureFile(path, kind);
}

// The five picture commands from here to doInsertAnimation() share chooseAndInsert() and differ
// only in the kind string. The string is the whole selection, so it must match what the controller
// expects.
void CKVMainWindow::doInsertImage()
{
    d->insert->chooseAndInsert(QStringLiteral("image"));
}

void CKVMainWindow::doInsertSticker()
{
    d->insert->chooseAndInsert(QStringLiteral("sticker"));
}

void CKVMainWindow::doInsertFrame()
{
    d->insert->chooseAndInsert(QStringLiteral("frame"));
}

void CKVMainWindow::doInsertMagic()
{
    d->insert->chooseAndInsert(QStringLiteral("magic"));
}

void CKVMainWindow::doInsertAnimation()
{
    d->insert->chooseAndInsert(QStringLiteral("animation"));
}

// The string and the two integers are unnamed and dropped: a call with 800 and 600 reaches the
// controller exactly like one with 0 and 0. Only the colour and the two flags are passed on.
void CKVMainWindow::createBlankImage(const QString &, int, int, const QColor &inputBgColor, bool bAddToUndo,
                                     bool selectObject)
{
    d->insert->createBlankImage(inputBgColor, bAddToUndo, selectObject);
}

void CKVMainWindow::setLastSvgObject(CKVRootObject *obj)
{
    d->insert->setLastSvgObject(obj);
}

void CKVMainWindow::setObjFromType(const QString &path, const QString &type)
{
    d->insert->setObjFromType(path, type);
}

void CKVMainWindow::updateDefaultLayerName(unsigned int number)
{
    d->insert->updateDefaultLayerName(number);
}

bool CKVMainWindow::getAddFileFlag()
{
    return d->insert->getAddFileFlag();
}

void CKVMainWindow::setAddFileFlag(bool addFile)
{
    d->insert->setAddFileFlag(addFile);
}

// Static in the controller, so it works on the two lists alone; results go to out, which the
// caller supplies.
void CKVMainWindow::collectVisibleObjects(QList<CKVRootObject *> &out, const QList<CKVRootObject *> &objects)
{
    CInsertController::collectVisibleObjects(out, objects);
}

void CKVMainWindow::doInsertText()
{
    d->insert->doInsertText();
}

void CKVMainWindow::doInsertText2()
{
    d->insert->doInsertText2();
}

void CKVMainWindow::doInsertTextV2()
{
    d->insert->doInsertTextV2();
}

void CKVMainWindow::updateTextLayerName(CKVRootObject *obj, bool editing)
{
    d->insert->updateTextLayerName(obj, editing);
}

// Without a type the values go in as ATTR_ELEMENT. The overload below lets the caller choose the
// type, and setElementFillAttributes() fixes it to ATTR_ELEMENT_FILL; the three meet in the same
// controller method.
void CKVMainWindow::setElementAttribute(const QVariantMap &elementParams)
{
    d->insert->setElementAttribute(elementParams, ATTR_ELEMENT);
}

void CKVMainWindow::setElementAttribute(const QVariantMap &elementParams, int type)
{
    d->insert->setElementAttribute(elementParams, type);
}

void CKVMainWindow::setElementFillAttributes(const QVariantMap &params)
{
    d->insert->setElementAttribute(params, ATTR_ELEMENT_FILL);
}

void CKVMainWindow::setOtherParam(const QVariantMap &params)
{
    d->insert->setOtherParam(params);
}

// The flag is ignored, so this overload does the same as the one above whether it gets true or
// false.
void CKVMainWindow::setOtherParam(const QVariantMap &params, bool)
{
    d->insert->setOtherParam(params);
}

// SVG objects have no path of their own here: both overloads end in the same setOtherParam() as
// other objects, and the flag of the second is ignored.
void CKVMainWindow::setSvgOtherParam(const QVariantMap &params)
{
    d->insert->setOtherParam(params);
}

void CKVMainWindow::setSvgOtherParam(const QVariantMap &params, bool)
{
    d->insert->setOtherParam(params);
}

// Acts on the object passed in and calls a static function, so d->insert is not involved.
void CKVMainWindow::setObjectOtherParams(CKVRootObject *obj, const QVariantMap &params)
{
    CInsertController::setObjectOtherParams(obj, params);
}
