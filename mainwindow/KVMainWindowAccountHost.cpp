/*
 * Answers the account controller's questions from the window's state and opens dialogs for it.
 * Where a picture or path cannot be had, the answer is a null image or an empty string, so the
 * caller has to test the result. The HTTP client is made at the first request and stored in the
 * window's services, which hand the same one to later calls.
 */
#include "mainwindow/KVMainWindowAccountHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "formats/EpsReader.h"
#include "util/KVAppSetting.h"
#include "web/HttpApi.h"
#include "web/dialogs/KVWebDlg.h"

#include <framework/IKvPage.h>

QString CKVMainWindowAccountHost::dataPath()
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false);
}

CHttpApi *CKVMainWindowAccountHost::restClient()
{
    CWindowServiceController &services = *m_window->d->services;
    if (!services.httpApi())
        services.setHttpApi(new CHttpApi(m_window));
    return services.httpApi();
}

bool CKVMainWindowAccountHost::hasDocument()
{
    return m_window->getCurrentDocument() != nullptr;
}

QImage CKVMainWindowAccountHost::renderCurrentPage()
{
    // Without a page the result is a null image. toAlignedRect() rounds outwards, so a page 100.4
    // wide starting at 0 is rendered 101 pixels wide and no edge is cut off.
    IKvPage *page = m_window->getCurrentPage();
    return page ? QImage(page->render(page->getRect().toAlignedRect(), Qt::white, 0)) : QImage();
}

QImage CKVMainWindowAccountHost::readEpsPicture(const QString &path)
{
    std::unique_ptr<CEpsReader> reader = CEpsReader::create();
    QImageEx rendered;
    // The order matters: the tests stop at the first failure, so open() is tried only with an
    // available reader and read() only after a successful open().
    if (!reader->isAvailable() || !reader->open(path, 72, 0, 1) || !reader->read(&rendered))
        return QImage();
    return rendered;
}

bool CKVMainWindowAccountHost::isRawImageFile(const QString &path)
{
    return m_window->isRawImageFile(path);
}

QString CKVMainWindowAccountHost::lastBatchImage()
{
    const QStringList images = m_window->batchSelectedImages();
    // last() must not be called on an empty list, hence the test first.
    return images.isEmpty() ? QString() : images.last();
}

void CKVMainWindowAccountHost::showDialog(const QString &qmlName, const QString &pageData, bool modal)
{
    m_window->showDialog(qmlName, pageData, modal, 0, 0, m_window->width(), m_window->height(), true);
}

QWidget *CKVMainWindowAccountHost::createSocialLoginDialog(const QString &url, const QString &title)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // The base size of 720 by 600 is scaled by the setting's ratios and cut to whole pixels: a
    // ratio of 1.25 for both gives 900 by 750.
    const int w = int(720 * setting->getObjectWidthRatio());
    const int h = int(600 * setting->getObjectHeightRatio());
    auto *dialog = new CKVWebDlg(w, h, QStringLiteral("weChatLogin"), false, m_window);
    dialog->setTitle(title);
    dialog->setDragBounds(m_window->x(), m_window->y(), m_window->width(), m_window->height());
    // No vertical scroll bar on the QR page.
    dialog->loadUrl(url, QStringLiteral("document.documentElement.style.overflowY = \"hidden\""));
    dialog->resize(w, h);
    dialog->showNormal();
    return dialog;
}
