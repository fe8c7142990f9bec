// The album upload of the upload page against the fake back end: the page
// lists the user's albums, sends the current page as a PNG to the chosen one
// under the name typed, lists the album's photos again once the upload is
// answered, and says on the page what went wrong when it did.

#include "TestMain.h"
#include "FakeBackend.h"
#include "FakeBackendAlbum.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;
using vmctest::FakeRequest;

namespace albumtest {

const QString kPage = QStringLiteral("KvUploadToAlbum.qml");
const QByteArray kUpload("/api/v1/album/uploadImage");
const QByteArray kList("/api/v1/album/list");

} // namespace albumtest

using albumtest::kList;
using albumtest::kPage;
using albumtest::kUpload;

// One window and one fake server serve every test. init() restores the login token and empties the
// request log before each test or data row, so request counts start from zero; documents are
// opened and closed by the tests themselves.
class TestMainWindowAlbum : public QObject
{
    Q_OBJECT

private:
    vmctest::FakeBackend *m_server = nullptr;
    // The server's responder reads this through the captured test object, so it has to exist for
    // as long as the server can answer.
    std::unique_ptr<vmctest::FakeAlbums> m_albums;
    QByteArray m_savedBackEnd;
    CKVMainWindow *m_window = nullptr;
    // Null while no document is open; closeDocument() relies on that.
    IDocument *m_document = nullptr;

    // Closes a dialog left open, opens the upload page afresh and waits for its QML to load.
    // Returns null if the view is missing or does not become ready in time, so callers check the
    // result. The item belongs to the view and must not be kept after the dialog closes.
    QQuickItem *openPage()
    {
        m_window->closeDialog(QString());
        m_window->upload();
        QQuickWidget *view = m_window->dialogView(kPage);
        if (!view || !QTest::qWaitFor([view] { return view->status() == QQuickWidget::Ready; }))
            return nullptr;
        return view->rootObject();
    }

    // Callers use the result without a null check, so the names passed here have to match those in
    // the QML.
    static QQuickItem *item(QQuickItem *page, const char *name) { return mwtest::findItem(page, QLatin1String(name)); }
    static QString state(QQuickItem *page) { return item(page, "albumState")->property("text").toString(); }

    // Leaves a 320 x 200 page as the current document; the uploaded PNG is later compared with
    // that size.
    void openDocument()
    {
        IFramework *framework = GetFramework();
        m_document = framework->newDocument(0, QString());
        framework->setCurrentDocument(m_document);
        m_window->createGraphicsView(m_document);
        m_window->updateDocumentListModel();
        m_window->updateDocSize(320, 200, true);
    }

    // Does nothing when no document is open, so it can be called before any row. It closes index
    // 0, which fits because the tests keep at most one document open.
    void closeDocument()
    {
        if (!m_document)
            return;
        m_document->setModified(false);
        m_window->closeDocument(0);
        m_document = nullptr;
    }

    // Names of the files left in the page picture's temporary folder; a folder that does not exist
    // also gives an empty list.
    QStringList printFiles() const
    {
        return QDir(CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/cloudPrint"))
            .entryList(QDir::Files);
    }

private slots:
    void initTestCase()
    {
        m_server = new vmctest::FakeBackend;
        QVERIFY(m_server->isListening());
        m_albums = std::make_unique<vmctest::FakeAlbums>();
        // Requests the fake albums do not handle get a success envelope with an empty object, so
        // other calls from the window do not fail.
        m_server->setResponder([this](const FakeRequest &request) {
            FakeAnswer answer;
            return m_albums->answer(request, &answer) ? answer : FakeAnswer::envelope(0, QJsonObject());
        });
        m_savedBackEnd = qgetenv("VMC_BACKEND_URL");
        // Set before the instance and the window start, so that their requests go to the fake
        // server.
        qputenv("VMC_BACKEND_URL", m_server->baseUrl().toUtf8());
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->setGeometry(0, 0, 1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        // The document is closed through the window, so it goes first; the server goes last and
        // outlives the window that talks to it.
        closeDocument();
        mwtest::stopWindow(m_window);
        qputenv("VMC_BACKEND_URL", m_savedBackEnd);
        delete m_server;
    }

    void init()
    {
        CKVAppSetting::GetInstance()->setTempToken(QStringLiteral("album-token"));
        m_server->clearRequests();
    }

    void cleanup() { m_window->closeDialog(QString()); }

    // The page goes to the chosen album under the name typed; the album's
    // photos are listed again with it, and the page picture is gone.
    void uploadGoesToTheChosenAlbum()
    {
        openDocument();
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("sunset.png")}});
        QQuickItem *page = openPage();
        QVERIFY(page);
        QCOMPARE(page->property("section").toString(), QStringLiteral("album"));
        QQuickItem *choice = item(page, "albumChoice");
        // The albums arrive asynchronously, hence the wait; the choice then starts at index 0.
        QTRY_COMPARE(choice->property("count").toInt(), 2);
        QCOMPARE(choice->property("currentIndex").toInt(), 0);
        QCOMPARE(item(page, "photoName")->property("text").toString(), QStringLiteral("sunset.png"));
        QCOMPARE(item(page, "albumPhotos")->property("count").toInt(), 0);

        // Index 1 is the album whose id is 2, the value expected in the albumId part below.
        choice->setProperty("currentIndex", 1);
        // The accented letter shows that the title part is sent as UTF-8.
        item(page, "photoName")->setProperty("text", QStringLiteral("Évening sky"));
        QVERIFY(page->property("confirmEnabled").toBool());
        QVERIFY(QMetaObject::invokeMethod(page, "requestConfirm"));
        QTRY_COMPARE(m_server->requestsFor(kUpload).size(), 1);
        const FakeRequest sent = m_server->requestsFor(kUpload).first();
        QCOMPARE(sent.queryValue(QStringLiteral("token")), QStringLiteral("album-token"));
        // Comparing lists checks the order of the parts as well as their names.
        QCOMPARE(sent.partNames(), (QList<QByteArray>{"file", "albumId", "title"}));
        QCOMPARE(sent.part("albumId")->body, QByteArray("2"));
        QCOMPARE(QString::fromUtf8(sent.part("title")->body), QStringLiteral("Évening sky"));
        QCOMPARE(sent.part("file")->fileName, QByteArray("albumPhoto.png"));
        const QImage picture = QImage::fromData(sent.part("file")->body, "PNG");
        QCOMPARE(picture.size(), QSize(320, 200));

        QTRY_COMPARE(state(page), QStringLiteral("Uploaded to the album."));
        // One listing came from opening the page and one from the finished upload. This is not
        // waited for, so the second request must have reached the server by the time the success
        // text shows.
        QCOMPARE(m_server->requestsFor(kList).size(), 2);
        QQuickItem *photos = item(page, "albumPhotos");
        QTRY_COMPARE(photos->property("count").toInt(), 1);
        // Listing again must keep the chosen album instead of falling back to the first.
        QCOMPARE(choice->property("currentIndex").toInt(), 1);
        QQuickItem *row = nullptr;
        QVERIFY(QMetaObject::invokeMethod(photos, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0)));
        QVERIFY(row);
        QCOMPARE(row->property("text").toString(), QStringLiteral("Évening sky"));
        QVERIFY2(printFiles().isEmpty(), qPrintable(printFiles().join(QLatin1Char(' '))));

        // The other album has none of it.
        choice->setProperty("currentIndex", 0);
        QCOMPARE(photos->property("count").toInt(), 0);
        // The export plug-ins stay one tab away.
        QVERIFY(QMetaObject::invokeMethod(item(page, "pluginSection"), "clicked"));
        QCOMPARE(page->property("section").toString(), QStringLiteral("plugins"));
        QVERIFY(item(page, "pluginList")->isVisible());
        QVERIFY(!item(page, "albumChoice")->isVisible());
    }

    void failuresAreShownOnThePage_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("document");
        QTest::addColumn<QString>("answer"); // "", "refused" or "http error"
        // Upload requests the server should have seen: a refusal or a 500 still counts as one,
        // while a missing page stops the upload before it is sent.
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not logged in") << false << true << "" << 0 << "Log in to upload to your albums.";
        QTest::newRow("no page") << true << false << "" << 0 << "There is no page to upload.";
        QTest::newRow("refused") << true << true << "refused" << 1 << "the album is full";
        QTest::newRow("server error") << true << true << "http error" << 1 << "Network error, please try again!";
    }
    void failuresAreShownOnThePage()
    {
        QFETCH(bool, token);
        QFETCH(bool, document);
        QFETCH(QString, answer);
        QFETCH(int, uploads);
        QFETCH(QString, shown);
        // Drops the document an earlier test or row left open; otherwise the "no page" row would
        // have one.
        closeDocument();
        if (document)
            openDocument();
        // The token is cleared before the page opens, because this row expects the login message
        // without pressing anything.
        if (!token)
            CKVAppSetting::GetInstance()->setTempToken(QString());
        // Queued for the next upload only. A refusal shows the server's own message, while an HTTP
        // error shows a general text.
        if (answer == QLatin1String("refused"))
            m_server->answerOnce(kUpload, FakeAnswer::envelope(5, QJsonValue(), QStringLiteral("the album is full")));
        else if (answer == QLatin1String("http error"))
            m_server->answerOnce(kUpload, FakeAnswer::error(500));
        QQuickItem *page = openPage();
        QVERIFY(page);
        // Without a login not even the albums are asked for, so there is nothing to choose or
        // confirm and the row ends here.
        if (!token) {
            QTRY_COMPARE(state(page), shown);
            QVERIFY(!page->property("confirmEnabled").toBool());
            QVERIFY(m_server->requestsFor(kList).isEmpty());
            return;
        }
        QTRY_VERIFY(item(page, "albumChoice")->property("count").toInt() > 0);
        item(page, "photoName")->setProperty("text", QStringLiteral("Noon"));
        // The "no page" row confirms too: its message appears only now, with the album list
        // already filled.
        QVERIFY(QMetaObject::invokeMethod(page, "requestConfirm"));
        QTRY_COMPARE(state(page), shown);
        QCOMPARE(m_server->requestsFor(kUpload).size(), uploads);
        // Nothing was listed again, and the page can be sent once more.
        QCOMPARE(m_server->requestsFor(kList).size(), 1);
        // A failure must leave the confirm button usable, and the temporary picture must be gone
        // just as after a success.
        QVERIFY(page->property("confirmEnabled").toBool());
        QVERIFY(printFiles().isEmpty());
    }
};

VMC_TEST_CLASS(TestMainWindowAlbum)
#include "tst_mainwindow_album.moc"
