// Art text and generated text, writing materials and the art-text panel's
// changes: the window's members forward to the art-text controller
// (objects/ArtTextController.h).

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "objects/ArtTextController.h"

void CKVMainWindow::doInsertArtText(const QString &strInputText)
{
    d->artText->doInsertArtText(strInputText);
}

// Passes a null QString into the same controller call as the overload above, so the controller
// decides there what to do when no text is given.
void CKVMainWindow::doInsertArtText()
{
    d->artText->doInsertArtText(QString());
}

void CKVMainWindow::doInsertAIText(const QString &strText)
{
    d->artText->doInsertAIText(strText);
}

void CKVMainWindow::doInsertWritingMaterial(const QString &strMaterial)
{
    d->artText->doInsertWritingMaterial(strMaterial);
}

void CKVMainWindow::doSvgInsertWritingMaterial(const QString &strMaterial)
{
    d->artText->doSvgInsertWritingMaterial(strMaterial);
}

void CKVMainWindow::emptyWritingMaterial()
{
    d->artText->emptyWritingMaterial();
}

// The flag is held by the art-text controller, not by the window; getBoolAiText reads it back from
// the same place.
void CKVMainWindow::setBoolAiText(bool bState)
{
    d->artText->setAiTextFlag(bState);
}

bool CKVMainWindow::getBoolAiText() const
{
    return d->artText->aiTextFlag();
}

void CKVMainWindow::aiText(const QString &strAIOperType, int iAITextType)
{
    d->artText->aiText(strAIOperType, iAITextType);
}

// The trailing int is unnamed and dropped: only the three strings reach the controller.
void CKVMainWindow::onNotifyMessageSendResult(const QString &materialType, const QString &msgType,
                                              const QString &strResult, int)
{
    d->artText->onMessageSendResult(materialType, msgType, strResult);
}

// The bool has no effect here; true and false both lead to the same controller call.
void CKVMainWindow::setArtTextParam(const QVariantMap &params, bool)
{
    d->artText->setArtTextParam(params);
}

// Calls a static function of the controller class, so unlike its neighbours it does not go through
// d->artText.
QRectF CKVMainWindow::extendStrokeWidth(const QRectF &rcObj, CKVRootObject *pObj)
{
    return CArtTextController::extendStrokeWidth(rcObj, pObj);
}
