/*
 * Lets a test run a PSD import without a window and then see what the import asked for. The test
 * sets the cancel mode and the answer to questions first, and reads the counters and lists
 * afterwards. Page and document calls go through the framework's current document, so one has to
 * be current before anything that needs a page. While waitDialogResult blocks, notifyProgress is
 * what ends it, handing the answer over in m_result.
 */
#pragma once

#include "document/DocumentController.h"
#include "formats/PsdLoaderHost.h"
#include "objects/TextFontHelper.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/framework.h>

#include <QEventLoop>
#include <QList>
#include <QRect>
#include <QStringList>
#include <QVariantList>

// The window as the Photoshop import sees it, over the real framework:
// documents are made and closed, the boxes and calls recorded, and the
// progress page is a nested event loop that ends at 100 % or where the caller
// cancels it.
class FakePsdHost : public IPsdLoaderHost
{
public:
    // AtStart answers before any waiting, OnFirstTick at the first progress call that finds the
    // loop, AfterEnd only once the end has been reported.
    enum Cancel { Never, AtStart, OnFirstTick, AfterEnd };

    QStringList boxes;
    int questionAnswer = 0;
    int questions = 0;
    Cancel cancel = Never;
    QList<QVariantList> guides;
    QList<QRect> slices;
    QVariantMap docInfo;
    int adjustedMessages = 0;
    int cancels = 0;
    int finishes = 0;
    int ticks = 0;
    // Entries stay after insertPsdLayerCanceled closes a document, so this tells what was made,
    // not what is still open.
    QList<IDocument *> created;
    QList<CKVRootObject *> inserted;

    void showInformationBox(const QString &info) override { boxes.append(info); }
    int showMessage(const QString &, const QString &, const QString &, const QString &) override
    {
        ++questions;
        return questionAnswer;
    }
    void showProgressDialog(int) override {}
    QString waitDialogResult(const QString &) override
    {
        if (cancel == AtStart)
            return QStringLiteral("cancel");
        QEventLoop loop;
        // Points at a local object, so it is set just for the wait and cleared after it. A
        // notification that finds it null is counted but ends nothing.
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
        return m_result;
    }
    void notifyProgress(int, int percent, int type) override
    {
        ++ticks;
        if (!m_loop)
            return;
        // Tested before the type, so a first tick that is already the end still cancels.
        if (cancel == OnFirstTick) {
            m_result = QStringLiteral("cancel");
            m_loop->quit();
        } else if (type == 2) {
            // Type 2 ends the wait whatever percent holds.
            m_result = cancel == AfterEnd ? QStringLiteral("cancel") : QString();
            m_loop->quit();
        }
        Q_UNUSED(percent)
    }
    IKvPage *getCurrentPage() override
    {
        IDocument *document = GetFramework()->getCurrentDocument();
        return document ? document->getCurrentPage() : nullptr;
    }
    void createDocument() override
    {
        IDocument *document = GetFramework()->newDocument(0, QString());
        // getCurrentPage and updateDocSize reach the new page only through the current document.
        GetFramework()->setCurrentDocument(document);
        created.append(document);
    }
    void afterLoadImage(const QString &) override {}
    void changeViewZoom(int, bool) override {}
    void addTempFile(const QString &) override {}
    void insertPsdLayerFinish(const QString &, bool) override { ++finishes; }
    void insertPsdLayerCanceled(IDocument *document) override
    {
        ++cancels;
        if (document)
            GetFramework()->closeDocument(document);
    }
    void clampPageSize(int &width, int &height) override { CDocumentController::clampPageSize(width, height); }
    void updateDocSize(int width, int height, bool) override
    {
        if (IKvPage *page = getCurrentPage())
            page->setRect(QRectF(0, 0, width, height));
    }
    void setDocInfo(const QVariantMap &values) override
    {
        // Merges: a repeated key takes the newer value, keys from earlier calls remain.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            docInfo.insert(it.key(), it.value());
    }
    void setWindowTitle(const QString &) override {}
    void showCanvasAdjustedMessage() override { ++adjustedMessages; }
    int addRulerGuide(int direction, int position, int unit) override
    {
        guides.append({direction, position, unit});
        return 0;
    }
    QByteArray lastIccData() override { return QByteArray(); }
    bool addImageObject(CKVRootObject *object, bool, const QString &, int, const QString &, const QString &,
                        const QPoint &) override
    {
        IKvPage *page = getCurrentPage();
        // An object the page refuses is reported as false and left out of inserted.
        if (!page || !page->addObject(object, QPointF(0, 0), false, false))
            return false;
        inserted.append(object);
        return true;
    }
    void resetDropPosition() override {}
    CKVRootObject *createTextObject(const PsdTextLayerData &data) override
    {
        return CTextFontHelper::instance()->createTextObjectFromPsdLayer(data);
    }
    void setUserSlices(IKvPage *, const QList<QRect> &rects) override { slices = rects; }

private:
    QEventLoop *m_loop = nullptr;
    QString m_result;
};
