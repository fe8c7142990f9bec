/*
 * Brings up the global state that AI painting code reaches through GetFramework() and CUndoRedo,
 * and takes it down again after each test. A test opens a document, adds pictures and a selection
 * through the helpers, hands the host to the code it exercises and then reads what the host
 * recorded. The framework and the undo history are shared by the whole process, so two fixtures
 * alive at once would disturb each other.
 */
#pragma once

// A settings store over private folders, the framework with the object
// library's pictures, one open document, and a recording AI painting host.

#include "FakeCallbacks.h"
#include "tst_settingfixture.h"

#include "ai/AIPaintHost.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QDataStream>
#include <QStringList>

#include <atomic>

namespace aitest {

class RecordingHost : public IAIPaintHost
{
public:
    int showMessage(const QString &title, const QString &text, const QString &, const QString &icon) override
    {
        // One string for each message, as title|text|icon, so a test can compare a whole message
        // at once.
        messages.append(title + QLatin1Char('|') + text + QLatin1Char('|') + icon);
        return 0;
    }
    void closeDialog(const QString &qmlName) override { closed.append(qmlName); }
    bool loadImage(const QString &path, const QString &objectType) override
    {
        loaded.append(objectType + QLatin1Char('|') + path);
        // Without a target page the load is only recorded and reported as a success.
        if (!insertInto)
            return true;
        CKVRootObject *image = GetFramework()->createImageObject(OT_IMAGE, path, -1, true, insertInto);
        return image && insertInto->addObject(image, QPointF(), true, false);
    }
    void showProgressDialog(int kind) override { progressKinds.append(kind); }
    void waitDialogClosed(const QString &qmlName) override
    {
        // The hook runs in place of the wait, so a test can act while the dialog would be open.
        // Without a hook the call returns at once.
        if (onWait)
            onWait(qmlName);
    }
    void reportProgress(int percent) override { progress.append(percent); }
    void createAIGCGroup(int count, bool) override { groups.append(count); }
    void setDialogOpen(bool open) override { dialogOpen.append(open); }
    void showCloudSpaceDialog(int openLabel, int imageNumber) override { cloud.append({openLabel, imageNumber}); }
    QString chooseFolder(const QString &, const QString &) override { return folder; }

    QStringList messages;
    QStringList closed;
    QStringList loaded;
    QList<int> progressKinds;
    std::function<void(const QString &)> onWait;
    // Written by the batch-save thread, read after it has finished.
    QList<int> progress;
    QList<int> groups;
    QList<bool> dialogOpen;
    QList<QPair<int, int>> cloud;
    // The answer of chooseFolder, empty until a test sets it.
    QString folder;
    // Where loadImage places the pictures (with undo); null places none.
    IKvPage *insertInto = nullptr;
};

class AiFixture : public settingtest::StoreFixture
{
public:
    explicit AiFixture(const QByteArray &ini = settingtest::standardIni())
        : settingtest::StoreFixture(ini)
    {
        store();
        CreateFramework(0);
        GetFramework()->setObjectCallback(&callback);
        // Only picture objects can be created through this callback; other types yield null.
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
        };
        // The history outlives a single test, so entries left by an earlier one are dropped here.
        CUndoRedo::GetInstance()->clear();
    }
    ~AiFixture()
    {
        // Events still queued are delivered while the framework exists. After that the history
        // goes, and the callback is detached before the release, because it is a member and is
        // destroyed once this body ends.
        QCoreApplication::processEvents();
        CUndoRedo::GetInstance()->clear();
        GetFramework()->setObjectCallback(nullptr);
        ReleaseFramework();
    }

    // A new current document whose page is w x h.
    IDocument *openDocument(int w, int h)
    {
        IDocument *document = GetFramework()->newDocument(0, QString());
        // Made current before its page is used, so code that asks the framework for the current
        // document gets this one.
        GetFramework()->setCurrentDocument(document);
        document->getCurrentPage()->setRect(QRectF(0, 0, w, h));
        return document;
    }

    // Selects a rectangle of the page (the whole page without one).
    static void select(IKvPage *page, QRectF rect = QRectF())
    {
        if (rect.isNull())
            rect = page->getRect();
        page->onSelectionToolWithoutSelection();
        // The corners run round the rectangle from the top left, through top right and bottom
        // right to bottom left, so that they form an outline that does not cross itself.
        const QVariantList corners{rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariantMap{{QStringLiteral("type"), QStringLiteral("create_selection")},
                           {QStringLiteral("points"), corners}};
        page->getSelectionObject()->SetSpecialProperty(203, bytes, false);
    }

    // A picture object of w x h in one colour at pos.
    static CKVRootObject *addPicture(IKvPage *page, int w, int h, const QColor &colour, const QPointF &pos = {})
    {
        QImage picture(w, h, QImage::Format_ARGB32);
        picture.fill(colour);
        CKVRootObject *image = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, page);
        // Returns null both when the picture cannot be created and when the page refuses it, so a
        // test needs only one check.
        if (image && !page->addObject(image, pos, false, false))
            return nullptr;
        return image;
    }

    fwtest::RecordingCallback callback;
    RecordingHost host;
};

} // namespace aitest
