/*
 * Lets the online image code reach the window, the application instance, the settings and the
 * translator through one narrow interface. Requests go out through the application instance,
 * either as a type with JSON or as a named face operation, while results come back into the window
 * as a loaded picture, a signal or a message. Small values that must survive between a request and
 * its answer are kept by key in the insert controller's store. Methods that need a page or a
 * document look it up on each call and give an empty result, or do nothing, when there is none.
 */
#include "mainwindow/KVMainWindowOnlineImageHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowAIHost.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "app/StartupController.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/JsonUtil.h>

CKVRootObject *CKVMainWindowOnlineImageHost::selectedObject()
{
    return m_window->getSelectedObject();
}

CKVRootObject *CKVMainWindowOnlineImageHost::findObjectByKey(const QString &key)
{
    return m_window->findObjectByKey(key);
}

QString CKVMainWindowOnlineImageHost::dataPath()
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false);
}

QString CKVMainWindowOnlineImageHost::imageStem(const QImage &image)
{
    return GetJsonUtil()->getImageName(image);
}

bool CKVMainWindowOnlineImageHost::sendImageProcess(int type, const QString &json)
{
    return CKVAppInstance::GetInstance()->doOnlineImageProcess(type, json);
}

// The source is kept under the key "name" in the same store that userValue and setUserValue use.
// Calling setUserValue with "name" would therefore overwrite it, and userValue("name") reads it
// back.
void CKVMainWindowOnlineImageHost::setMaskSource(const QString &source)
{
    m_window->d->insert->setOnlineProcessValue(QStringLiteral("name"), source);
}

void CKVMainWindowOnlineImageHost::applyDownload(const QString &file, const QString &objectKey, const QString &kind)
{
    m_window->OnDownloadResult(file, objectKey, kind, QString());
}

void CKVMainWindowOnlineImageHost::progress(int value)
{
    // Qt signals are public members, so the host can emit one on the window's behalf. The value is
    // passed through without clamping.
    emit m_window->imageRecChanged(value);
}

// Both title and text are looked up in the translator, each with a default text passed along.
// Callers hand in a key here, whereas showReplyMessage takes text that is ready to show.
void CKVMainWindowOnlineImageHost::showMessage(const QString &textKey, const QString &defaultText, const QString &icon)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    m_window->showMessage(translator->getString(QStringLiteral("LANG_MSGBOX_INFO"), QStringLiteral("Message")),
                          translator->getString(textKey, defaultText), QStringLiteral("OK"), icon);
}

void CKVMainWindowOnlineImageHost::showReplyMessage(const QString &message)
{
    // Only the title is translated. The message is shown just as it was received, since it has no
    // key to look up.
    m_window->showMsgBox(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_SETUP_MSG_TITLE"),
                                                                 QStringLiteral("Message")),
                         message, 1, 1);
}

bool CKVMainWindowOnlineImageHost::takeMattingResult(int type, int code, const QJsonObject &result)
{
    return CKVMainWindowAIHost::takeMattingResult(type, code, result);
}

void CKVMainWindowOnlineImageHost::endOnlineWait()
{
    // Ends the wait for OnlineAnswer alone; the other kinds of wait have to be ended by their own
    // calls.
    m_window->d->shellControllers.startup->endWaitFor(CStartupController::WaitFor::OnlineAnswer);
}

QImage CKVMainWindowOnlineImageHost::objectImageAsDrawn(CKVRootObject *obj)
{
    IKvPage *page = m_window->getCurrentPage();
    // A null QImage stands for "no page", so callers should test isNull before using the size or
    // the pixels.
    return page ? page->objectImage(obj, true, true) : QImage();
}

void CKVMainWindowOnlineImageHost::saveMaskFile(const QImage &image)
{
    m_window->saveMaskFile(image);
}

QVariant CKVMainWindowOnlineImageHost::userValue(const QString &key)
{
    return m_window->d->insert->onlineProcessValue(key);
}

void CKVMainWindowOnlineImageHost::setUserValue(const QString &key, const QVariant &value)
{
    m_window->d->insert->setOnlineProcessValue(key, value);
}

void CKVMainWindowOnlineImageHost::showDialog(const QString &qmlName, const QString &pageData)
{
    // The window's size is read at the moment of the call. A window of 1200 by 800 passes 0, 0,
    // 1200, 800, and a later resize does not change the values already passed.
    m_window->showDialog(qmlName, pageData, true, 0, 0, m_window->width(), m_window->height(), true);
}

void CKVMainWindowOnlineImageHost::openResultPicture(const QString &file)
{
    // The add-file flag is set before the load starts, so the loading code can already see it.
    m_window->setAddFileFlag(true);
    // The layer count is stored before the picture is loaded. With 3 layers the stored value is 3,
    // which later code can compare with the new count; taken after the load, it could already
    // include the new picture.
    setUserValue(QStringLiteral("Counts"), m_window->layerCount());
    m_window->doLoadImage(file, QStringLiteral("image"), QString());
}

QImage CKVMainWindowOnlineImageHost::renderCurrentPage()
{
    IKvPage *page = m_window->getCurrentPage();
    // toAlignedRect rounds outwards to whole pixels, so no edge is cut off: a page at 0, 0 of
    // 100.4 by 50.2 is rendered as 101 by 51. White is passed as the background colour.
    return page ? QImage(page->render(page->getRect().toAlignedRect(), Qt::white, 0)) : QImage();
}

bool CKVMainWindowOnlineImageHost::hasDocument()
{
    return m_window->getCurrentDocument() != nullptr;
}

QVariant CKVMainWindowOnlineImageHost::documentProperty(const QString &key)
{
    IDocument *document = m_window->getCurrentDocument();
    // Without a document the result is an invalid QVariant, whose conversions give defaults such
    // as 0 or an empty string. Use hasDocument where that must be told apart from a stored value.
    return document ? document->GetNamedProperty(key) : QVariant();
}

void CKVMainWindowOnlineImageHost::setDocumentProperty(const QString &key, const QVariant &value)
{
    // Without a document the value is dropped silently, so a later documentProperty call will not
    // return it.
    if (IDocument *document = m_window->getCurrentDocument())
        document->SetNamedProperty(key, value);
}

void CKVMainWindowOnlineImageHost::sendFaceRequest(const QString &operation, const QString &file,
                                                   const QVariantList &args)
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    // QVariantList::value gives an invalid QVariant past the end, and toInt turns that into 0. A
    // short list is therefore not an error: doFaceBeauty with 30 and 50 sends 30, 50, 0.
    auto arg = [&args](int i) { return args.value(i).toInt(); };
    // The operation is chosen by exact, case-sensitive name, and the meaning of args depends on
    // it: two numbers, one, three, three, or for doFaceTidyup a list nested in the first element.
    // A name that matches no branch sends nothing and reports nothing, so a new operation needs
    // its own branch here.
    if (operation == QLatin1String("doRetouchSkin"))
        instance->doRetouchSkin(file, arg(0), arg(1));
    else if (operation == QLatin1String("doLiquifyFace"))
        instance->doLiquifyFace(file, arg(0));
    else if (operation == QLatin1String("doFaceBeauty"))
        instance->doFaceBeauty(file, arg(0), arg(1), arg(2));
    else if (operation == QLatin1String("doFaceMakeup"))
        instance->doFaceMakeup(file, arg(0), arg(1), arg(2));
    else if (operation == QLatin1String("doFaceTidyup"))
        instance->doFaceTidyup(file, args.value(0).toList());
}

// The reply is published as a window signal with all three values unchanged. The code is not
// examined, so listeners must check it before they use the file.
void CKVMainWindowOnlineImageHost::beautyReplied(int code, const QString &message, const QString &resultFile)
{
    emit m_window->replyRetouchSkin(code, message, resultFile);
}
