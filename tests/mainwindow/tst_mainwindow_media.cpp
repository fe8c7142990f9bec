/*
 * Drives the main window's insert calls for sounds, videos, animated images, flames and bubbles,
 * and checks what ends up on the current page. A test notes the page's object list, calls an
 * insert method, and takes the difference of the two lists as the inserted objects; their type,
 * position, selection and file path are then compared. One framework, one window and one temporary
 * folder serve all tests. Each test starts with a fresh document and a reset save folder, and its
 * documents are closed again afterwards.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/KvObjectRegistry.h>
#include <kvobjects/MediaObjects.h>

#include <QDataStream>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QtTest>

namespace {

// A stand-in of the media kinds: it loads any file that is not empty and
// keeps what it was told.
class MediaTestObject : public CBaseObject
{
public:
    // The constructor counts the object in and the destructor counts it out, so comparing s_alive
    // before and after a call shows whether an object was left behind.
    MediaTestObject(int type, int kind)
    {
        setObjectType(type);
        m_objRect = QRectF(0, 0, 60, 40);
        createdKind = kind;
        ++s_alive;
    }
    ~MediaTestObject() override { --s_alive; }

    bool loadFromFile(const QString &path) override
    {
        loadedPath = path;
        // QFileInfo gives size 0 for a file that does not exist, so a wrong path fails here just
        // as an empty file does.
        return QFileInfo(path).size() > 0;
    }
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        // This id takes exactly one qint32 from the stream and stops here. Other ids go on to the
        // base class with the stream still unread.
        if (id == 5006) {
            qint32 value = 0;
            stream >> value;
            recorded = value;
            return true;
        }
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    }
    using CBaseObject::SetSpecialProperty;

    QString loadedPath;
    int recorded = 0;
    int createdKind = -1;
    static inline int s_alive = 0;
};

template<int Type>
CKVRootObject *createMediaTestObject(const KvObjectRequest &request)
{
    return new MediaTestObject(Type, request.kind);
}

MediaTestObject *asMedia(CKVRootObject *obj)
{
    return dynamic_cast<MediaTestObject *>(obj);
}

// The file an inserted object took: the stand-in's, or a sound's or video's own.
QString loadedPathOf(CKVRootObject *obj)
{
    if (MediaTestObject *fake = asMedia(obj))
        return fake->loadedPath;
    auto *media = dynamic_cast<CKVMediaObject *>(obj);
    return media ? media->filePath() : QString();
}

int recordedOf(CKVRootObject *obj)
{
    // The cast gives null for anything but a sound, so a video counts as 0, the value its test row
    // expects.
    auto *sound = dynamic_cast<CKVSoundObject *>(obj);
    return sound && sound->isRecorded() ? 1 : 0;
}

// A short silent WAV, as the sound objects take; "RIFF", "ftyp" name what the files hold.
QByteArray wavBytes()
{
    // The literal holds zero bytes, so the length must be given: without the 44 the array would
    // end at the first zero. The 8 bytes added below make 52 in all.
    QByteArray wav("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\x08\0\0\0",
                   44);
    return wav + QByteArray(8, '\0');
}

QByteArray mp4Bytes()
{
    // The literal is split before "ftyp" because f is a hex digit and would otherwise be read as
    // part of the \x18 escape. The length 24 is needed because the text begins with a zero byte.
    return QByteArray("\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2", 24);
}

} // namespace

// Inserting media and special objects, on test kinds registered under their
// type numbers (flames and the bubble apparatus are the library's own kinds).
class TestMainWindowMedia : public QObject
{
    Q_OBJECT

    QList<CKVRootObject *> added(IKvPage *page, const QList<CKVRootObject *> &before)
    {
        // Objects are compared by pointer with a list the caller must have taken before inserting.
        // The result keeps the page's order, which need not be the order of insertion.
        QList<CKVRootObject *> result;
        for (CKVRootObject *obj : page->getAllObjects())
            if (!before.contains(obj))
                result.append(obj);
        return result;
    }

    // Writes into the shared folder and replaces a file of the same name, so rows can reuse names.
    // The QFile closes when it goes out of scope, so the bytes are on disk before the caller uses
    // the path. The path is returned even if the file could not be opened.
    QString mediaFile(const QString &name, const QByteArray &content = QByteArray("media"))
    {
        const QString path = m_folder.file(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
        return path;
    }

    // Takes the first document until none is left, since the indexes move up after each close. The
    // modified flag is cleared first so that no document is closed while marked as changed.
    void closeAll()
    {
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

private slots:
    // The framework has to be running before the callback can be set on it, and both come before
    // the window is made.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
    }

    // Takes things down in the reverse order: the documents while the window still exists, then
    // the window, then the program.
    void cleanupTestCase()
    {
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("Sheet")},
                              {QStringLiteral("docWidth"), 800},
                              {QStringLiteral("docHeight"), 600},
                              {QStringLiteral("docRatio"), 300}});
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        QVERIFY(m_window->getCurrentPage());
        // An earlier test may have moved the save folder to m_folder. Starting each test from the
        // general temp path lets a later comparison with m_folder show what that test itself did.
        m_window->setAppSaveDir(QDir::tempPath() + QStringLiteral("/start.png"));
    }

    void cleanup() { closeAll(); }

    // folderKept tells whether the window's save folder is the inserted file's folder afterwards.
    // The recorded sound expects false although its updateDir is true, because that flag is handed
    // over for kind 0 alone.
    void fileObjectsArePlacedNamedAndSelected_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<bool>("updateDir");
        QTest::addColumn<bool>("folderKept");
        QTest::addColumn<int>("recorded");
        // 0 sound, 1 recorded sound, 2 video.
        QTest::newRow("sound") << 0 << int(OT_SOUND) << "clip" << true << true << 0;
        QTest::newRow("sound, folder left") << 0 << int(OT_SOUND) << "clip" << false << false << 0;
        QTest::newRow("recorded sound") << 1 << int(OT_SOUND) << "take" << true << false << 1;
        QTest::newRow("video") << 2 << int(OT_VIDEO) << "film" << true << true << 0;
    }

    void fileObjectsArePlacedNamedAndSelected()
    {
        QFETCH(int, kind);
        QFETCH(int, type);
        QFETCH(QString, baseName);
        QFETCH(bool, updateDir);
        QFETCH(bool, folderKept);
        QFETCH(int, recorded);
        IKvPage *page = m_window->getCurrentPage();
        const QList<CKVRootObject *> before = page->getAllObjects();
        // Each row writes the same name with a neutral extension, so the content has to fit the
        // kind: the video gets the mp4 bytes, both sounds get the WAV.
        const QString path = mediaFile(QStringLiteral("media.bin"), kind == 2 ? mp4Bytes() : wavBytes());
        // The insert calls get a file URL, while the object must report the plain local path. This
        // covers the conversion as well.
        const QString url = QUrl::fromLocalFile(path).toString();
        if (kind == 0)
            m_window->doInsertSoundFile(url, baseName, updateDir);
        else if (kind == 1)
            m_window->doInsertAudioRecordFile(url, baseName);
        else
            m_window->doInsertVideoFile(url, baseName);
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 1);
        CKVRootObject *obj = now.first();
        QCOMPARE(obj->GetType(), type);
        QCOMPARE(loadedPathOf(obj), path);
        QCOMPARE(recordedOf(obj), recorded);
        QCOMPARE(obj->getOtherParams(QStringLiteral("object_name")).toString(), baseName);
        QCOMPARE(obj->getPos(), page->getRect().center());
        QCOMPARE(page->getSelectedObjects(), QList<CKVRootObject *>{obj});
        // Both sides are compared as bool, so a row can demand that the folder did not change as
        // well as that it did.
        QCOMPARE(QFileInfo(m_window->getAppSaveDir()) == QFileInfo(m_folder.path()), folderKept);
    }

    void emptyBaseNameLeavesTheObjectsName()
    {
        IKvPage *page = m_window->getCurrentPage();
        const QList<CKVRootObject *> before = page->getAllObjects();
        // Here the URL is put together by hand from a prefix and the path, unlike the QUrl form
        // used in the test above.
        m_window->doInsertSoundFile(QStringLiteral("file://") + mediaFile(QStringLiteral("a.wav"), wavBytes()), QString(),
                                    false);
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 1);
        QCOMPARE(loadedPathOf(now.first()), m_folder.file(QStringLiteral("a.wav")));
        // The page's own default name stays; the base name never replaces it with nothing.
        QVERIFY(!now.first()->getOtherParams(QStringLiteral("object_name")).toString().isEmpty()
                || !now.first()->getOtherParams().contains(QStringLiteral("object_name")));
    }

    void dialogNamesTheLayerBeforeTheFirstDot()
    {
        const QString path = mediaFile(QStringLiteral("song.part.one.wav"), wavBytes());
        IKvPage *page = m_window->getCurrentPage();
        const QList<CKVRootObject *> before = page->getAllObjects();
        // The handler is set up before the insert call, because that call does not return until
        // its modal dialog has been dealt with.
        mwtest::whenModalShown([path](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            QVERIFY(dialog->nameFilters().join(QLatin1Char(';')).contains(QLatin1String("*.wav")));
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(path);
            // Queued, so the dialog is accepted from the event loop after this handler has
            // returned, not from inside it.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        m_window->doInsertSoundFile();
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 1);
        // The name is cut at the first dot, not at the extension: song.part.one.wav gives "song",
        // not "song.part.one".
        QCOMPARE(now.first()->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("song"));
        QCOMPARE(QFileInfo(m_window->getAppSaveDir()), QFileInfo(m_folder.path()));
    }

    void nothingIsInsertedWithoutAnObject_data()
    {
        QTest::addColumn<int>("what");
        QTest::newRow("file holding no media") << 0;
        QTest::newRow("no 3D objects yet") << 1;
        QTest::newRow("empty path") << 2;
    }

    // Each row must leave the page's object count as it was. The counts are taken after init has
    // made the document, so whatever a new page already holds does not matter.
    void nothingIsInsertedWithoutAnObject()
    {
        QFETCH(int, what);
        IKvPage *page = m_window->getCurrentPage();
        const int count = page->getAllObjects().size();
        const int alive = MediaTestObject::s_alive;
        if (what == 0)
            m_window->doInsertVideoFile(mediaFile(QStringLiteral("empty.mp4"), QByteArray()), QStringLiteral("empty"));
        else if (what == 1)
            m_window->doInsert3DObjectFile(mediaFile(QStringLiteral("model.obj")), QStringLiteral("model"));
        else
            m_window->doInsertSoundFile(QString());
        QCOMPARE(page->getAllObjects().size(), count);
        QCOMPARE(MediaTestObject::s_alive, alive);
        // An empty name closes every open page, so a message raised by a refused insert cannot
        // stay up into the next row.
        m_window->closeDialog(QString());
    }

    void withoutAPageNothingIsKept()
    {
        // The document made by init has to go first. The closeAll in cleanup then finds nothing to
        // close, which its loop allows.
        closeAll();
        QVERIFY(!m_window->getCurrentPage());
        const int alive = MediaTestObject::s_alive;
        m_window->doInsertSoundFile(mediaFile(QStringLiteral("lost.wav")), QStringLiteral("lost"));
        m_window->insertFire(false);
        m_window->doInsertAnimatedImage(mediaFile(QStringLiteral("lost.gif")));
        QCOMPARE(MediaTestObject::s_alive, alive);
    }

    void flamesCascadeAndTheToolIsSelect()
    {
        IKvPage *page = m_window->getCurrentPage();
        // Starts from a code other than 91, so the 91 at the end must have been set by the
        // inserts.
        m_framework->setOperationCode(307, false, 0);
        const QList<CKVRootObject *> before = page->getAllObjects();
        m_window->insertFire(false);
        m_window->insertFire(true);
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 2);
        // The page's order is not relied on: whichever new object is the fire is taken as such,
        // and the other one is checked to be the candle.
        CKVRootObject *fire = now.value(0)->GetType() == OT_FIRE ? now.value(0) : now.value(1);
        CKVRootObject *candle = fire == now.value(0) ? now.value(1) : now.value(0);
        QCOMPARE(fire->GetType(), int(OT_FIRE));
        QCOMPARE(candle->GetType(), int(OT_CANDLE));
        // The two inserts must not cover each other: the candle lies 10 to the right of the fire
        // and 10 below it.
        QCOMPARE(candle->getPos() - fire->getPos(), QPointF(10, 10));
        QCOMPARE(m_framework->getOperationCode(), 91);
    }

    void animatedImageIsPlacedAndSelected()
    {
        IKvPage *page = m_window->getCurrentPage();
        m_framework->setOperationCode(307, false, 0);
        const QList<CKVRootObject *> before = page->getAllObjects();
        // The object library's animated image reads the frames of a real GIF (1 x 1).
        static const unsigned char dot[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xff, 0xff, 0xff,
                                            0, 0, 0, 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3b};
        // The array holds zero bytes, so its length comes from sizeof and not from a search for a
        // terminator.
        const QByteArray gif(reinterpret_cast<const char *>(dot), sizeof(dot));
        m_window->doInsertAnimatedImage(QUrl::fromLocalFile(mediaFile(QStringLiteral("cat.gif"), gif)).toString());
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 1);
        QCOMPARE(now.first()->GetType(), int(OT_ANIMATED_IMAGE));
        // The object's size matches the picture in the file, so the frame was really read and not
        // just the path stored.
        QCOMPARE(now.first()->getImage().size(), QSize(1, 1));
        QCOMPARE(page->getSelectedObjects(), now);
        QCOMPARE(m_framework->getOperationCode(), 91);
    }

    void bubblesScatterAlongTheViewsDiagonal()
    {
        IKvPage *page = m_window->getCurrentPage();
        // value(0) gives null when the scene has no view, and the check below then ends the test
        // before the view is used.
        QGraphicsView *view = page->getScene()->views().value(0);
        QVERIFY(view);
        const QList<CKVRootObject *> before = page->getAllObjects();
        QList<QPointF> places;
        for (int i = 0; i < 6; ++i)
            m_window->insertBubble();
        const QList<CKVRootObject *> now = added(page, before);
        QCOMPARE(now.size(), 6);
        // The uneven margins shift the middle up and to the left. In a view of 800 by 600 the
        // rectangle runs from (20, 20) to (759, 559), and its centre is (389, 289).
        const QPoint c = view->rect().adjusted(20, 20, -40, -40).center();
        for (CKVRootObject *obj : now) {
            QCOMPARE(obj->GetSubType(), 401);
            // Back in view pixels the place is c + (d, d) - half the size, d in -150..135.
            const QPoint p = view->mapFromScene(obj->getPos());
            const QSizeF size = obj->getClientRect().size();
            // Takes d back out of the position. With c at (389, 289), a size of 40 by 40 and d =
            // 30, the object is at (399, 299), so dx = 399 - 369 = 30 and dy = 299 - 269 = 30.
            const int dx = p.x() - int(c.x() - size.width() / 2), dy = p.y() - int(c.y() - size.height() / 2);
            // Mapping to whole pixels and cutting off the half size can put the two axes one pixel
            // apart. The range below is one wider at each end for the same reason.
            QVERIFY2(qAbs(dx - dy) <= 1, qPrintable(QStringLiteral("%1 %2").arg(dx).arg(dy)));
            QVERIFY(dx >= -151 && dx <= 136);
        }
    }

private:
    // The framework is given this object's address in initTestCase. As a member it lives longer
    // than the tests that run with it.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Shared by all tests of the class, so files written by one test are still there in the next.
    vmctest::TempFolder m_folder;
};

// The Q_OBJECT class is defined in this source file and not in a header, so moc's output has to be
// included here, after the class.
VMC_TEST_CLASS(TestMainWindowMedia)
#include "tst_mainwindow_media.moc"
