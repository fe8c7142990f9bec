#include "mainwindow/KVMainWindowOnlineImageHost.h"

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowAIHost.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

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

void CKVMainWindowOnlineImageHost::sendImageProcess(int type, const QString &json)
{
    CKVAppInstance::GetInstance()->doOnlineImageProcess(type, json);
}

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
    emit m_window->imageRecChanged(value);
}

void CKVMainWindowOnlineImageHost::showMessage(const QString &textKey, const QString &defaultText, const QString &icon)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    m_window->showMessage(translator->getString(QStringLiteral("LANG_MSGBOX_INFO"), QStringLiteral("Message")),
                          translator->getString(textKey, defaultText), QStringLiteral("OK"), icon);
}

void CKVMainWindowOnlineImageHost::showReplyMessage(const QString &message)
{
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
    m_window->setProcessArgumentWait(false);
}
