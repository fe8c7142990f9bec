/*
 * Checks how the main window treats the paths and action names it gets at program start or from a
 * later start of the program. One window and one fake back end are made before the first test and
 * shared by the rest, so what a test changes has to be put back, partly in cleanup(). Arguments
 * enter by a direct call or as a message over the local socket. Results are read from signals,
 * document counts and the requests the back end recorded. A question to the user blocks the
 * caller, so its answer is arranged before the call.
 */
#include "TestMain.h"
#include "FakeBackend.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "app/KVSingleInstanceProtocol.h"
#include "app/KVSingleInstanceReceiver.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>

#include <QImage>
#include <QJsonValue>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

using vmctest::FakeAnswer;

namespace {

// Where the online cut-out is sent, under the back end's address.
const QByteArray kCutoutPath = "/api/v2/tool/imageMatting";

// A "copy data" message as a later start of the program sends it.
bool sendCopyData(const QByteArray &path)
{
    // The header carries three little-endian 32-bit fields at offsets 0, 4 and 8: message kind,
    // announce parameter and path length. The length counts bytes of the encoded path, not
    // characters; for "/tmp/marker.png" it is 15.
    QByteArray message(CKVSingleInstanceProtocol::kHeaderSize, '\0');
    qToLittleEndian<quint32>(CKVSingleInstanceProtocol::CopyData, message.data());
    qToLittleEndian<qint32>(CKVSingleInstanceProtocol::kAnnounceWParam, message.data() + 4);
    qToLittleEndian<quint32>(quint32(path.size()), message.data() + 8);
    message += path;
    QLocalSocket socket;
    socket.connectToServer(CKVSingleInstanceProtocol::serverName());
    if (!socket.waitForConnected(3000))
        return false;
    // The bytes are flushed before the disconnect. A true result means that a connection was made,
    // not that the receiver accepted the path.
    socket.write(message);
    socket.waitForBytesWritten(3000);
    socket.disconnectFromServer();
    return true;
}

} // namespace

// Qt runs the slots in the order of their declaration, on the same window, so moving one can
// change what a later one finds.
class TestStartupArguments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The online actions go to a back end on loopback that refuses the
        // cut-out at once.
        m_server = new vmctest::FakeBackend;
        QVERIFY(m_server->isListening());
        m_server->answer(kCutoutPath, FakeAnswer::envelope(1, QJsonValue(), QStringLiteral("refused")));
        // The old value is kept for cleanupTestCase(). The variable is set before the program and
        // the window start, so whatever reads it during start-up already gets the loopback
        // address.
        m_savedBackEnd = qgetenv("VMC_BACKEND_URL");
        qputenv("VMC_BACKEND_URL", m_server->baseUrl().toUtf8());
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->show();
    }

    void cleanupTestCase()
    {
        // The window goes first, while the program and the back end it may use are still there.
        delete m_window;
        mwtest::stopProgram();
        qputenv("VMC_BACKEND_URL", m_savedBackEnd);
        delete m_server;
    }

    void cleanup()
    {
        // Runs after each test and each data row, even when a check has failed, so the start page
        // test can return early without leaving the setting at "y".
        CKVAppSetting::GetInstance()->setShowStartUp(QStringLiteral("n"));
        m_window->closeDialog(QString());
    }

    void startPageClosesBeforeTheFirstFile()
    {
        CKVAppSetting::GetInstance()->setShowStartUp(QStringLiteral("y"));
        m_window->showDialog(QStringLiteral("KvStartup.qml"), QString(), true, 0, 0, 100, 100);
        QVERIFY(m_window->dialogContainer(QStringLiteral("KvStartup.qml")));

        QStringList opened;
        // Starts as true, so it ends false only if a signal came and the page was already gone at
        // the first one. Later signals do not touch it.
        bool startPageUpAtFirst = true;
        auto connection = connect(m_window, &CKVMainWindow::menuFileOpenDocumet, this, [&](const QString &path) {
            if (opened.isEmpty())
                startPageUpAtFirst = m_window->dialogContainer(QStringLiteral("KvStartup.qml")) != nullptr;
            opened.append(path);
        });
        m_window->processArgument({QStringLiteral("/tmp/b.jpg"), QStringLiteral("/tmp/notes.xyz"),
                                   QStringLiteral("/tmp/a.png")});
        // The lambda writes to locals of this function, so the connection must end before they do.
        disconnect(connection);
        // The given order is kept, b.jpg before a.png, and the .xyz entry is left out.
        QCOMPARE(opened, (QStringList{QStringLiteral("/tmp/b.jpg"), QStringLiteral("/tmp/a.png")}));
        QVERIFY(!startPageUpAtFirst);
    }

    void actionNamesAreExact()
    {
        QSignalSpy opened(m_window, &CKVMainWindow::menuFileOpenDocumet);
        // With the wrong case the call returns false and does nothing with the list.
        // processArgument() then takes the same list as files: the word opens nothing, and a.png
        // gives the single signal.
        QVERIFY(!m_window->processArgumentAction({QStringLiteral("batchprocess"), QStringLiteral("/tmp/a.png")}));
        m_window->processArgument({QStringLiteral("batchprocess"), QStringLiteral("/tmp/a.png")});
        QCOMPARE(opened.count(), 1);
        QVERIFY(m_window->processArgumentAction({QStringLiteral("BatchProcess"), QStringLiteral("/tmp/a.png")}));
    }

    void onlineActionWaitsForTheUser_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("opened");
        QTest::addColumn<int>("cutouts");
        // Escape has to count as a No. The column "opened" is the number of documents the action
        // adds, "cutouts" the number of requests sent to the cut-out path; super resolution opens
        // the picture but sends none there.
        QTest::newRow("cut-out, Escape") << "BuckleFigure" << "escape" << 0 << 0;
        QTest::newRow("cut-out, No") << "BuckleFigure" << "no" << 0 << 0;
        QTest::newRow("cut-out, Yes") << "BuckleFigure" << "yes" << 1 << 1;
        QTest::newRow("super resolution, Yes") << "SuperResolution" << "yes" << 1 << 0;
    }

    void onlineActionWaitsForTheUser()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(int, opened);
        QFETCH(int, cutouts);
        // Requests from earlier rows would otherwise be counted in this one.
        m_server->clearRequests();
        vmctest::TempFolder folder;
        const QString picture = folder.file(QStringLiteral("a.png"));
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        CKvCallback callback;
        GetFramework()->setObjectCallback(&callback);
        const int before = m_window->documentCount();
        bool asked = false;
        // After the question: the refused cut-out's error box (any modal box)
        // is answered, the super resolution page closed as the user would.
        const QString superPage = QStringLiteral("KvObjectSettingOnlineSuperPoints.qml");
        int errors = 0;
        bool pageClosed = false;
        // A QPointer becomes null when the box is destroyed, so a later box at the same address is
        // not mistaken for the question.
        QPointer<QWidget> question;
        QTimer errorWatch;
        errorWatch.setInterval(10);
        // Polling is needed because the error box and the page come up while
        // processArgumentAction() is still running. The question itself is passed over, as it may
        // still be the active modal widget for a moment, and counting it would make errors one too
        // high.
        connect(&errorWatch, &QTimer::timeout, this, [&] {
            if (m_window->dialogContainer(superPage)) {
                pageClosed = true;
                m_window->closeDialog(superPage);
                return;
            }
            QWidget *box = QApplication::activeModalWidget();
            if (!box || box == question)
                return;
            ++errors;
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        // Has to be arranged before the call below, which waits for the answer. The document count
        // is compared while the box is up, so a picture opened ahead of the answer fails the row.
        mwtest::whenModalShown([&](QWidget *box) {
            asked = true;
            question = box;
            QCOMPARE(m_window->documentCount(), before);
            if (reply == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (reply == QLatin1String("yes"))
                QTest::keyClick(box, Qt::Key_Return);
            else
                static_cast<CKVMsgBox *>(box)->OnButtonNo();
            errorWatch.start();
        });
        // The PDF and the missing file are skipped; nothing waits for them.
        QVERIFY(m_window->processArgumentAction(
            {action, picture, folder.file(QStringLiteral("b.pdf")), folder.file(QStringLiteral("gone.png"))}));
        errorWatch.stop();
        QVERIFY(asked);
        QCOMPARE(m_window->documentCount(), before + opened);
        QVERIFY(!m_window->isProcessArgumentWait());
        // Only after the Yes does the picture leave, and the answer ends the wait.
        const QList<vmctest::FakeRequest> sent = m_server->requestsFor(kCutoutPath);
        // One cut-out request is refused once and so gives one error box, which is why the same
        // number serves both checks: 1 and 1 for the cut-out with Yes, 0 and 0 in the other rows.
        QCOMPARE(sent.size(), cutouts);
        QCOMPARE(errors, cutouts);
        QCOMPARE(pageClosed, action == QLatin1String("SuperResolution"));
        if (cutouts)
            QVERIFY(sent.at(0).part("file") && !sent.at(0).part("file")->body.isEmpty());
        // Only the documents added by this row are closed, from the end, so the indices of older
        // ones do not shift. The modified flag is cleared first so that no unsaved change stands
        // in the way.
        while (m_window->documentCount() > before) {
            m_window->documentAt(m_window->documentCount() - 1)->setModified(false);
            QCOMPARE(m_window->closeDocument(m_window->documentCount() - 1), 0);
        }
        // The callback is a local object, so the framework must let go of it before the function
        // returns, but only after the documents are closed.
        GetFramework()->setObjectCallback(nullptr);
    }

    void batchActionSelectsTheNamedPictures()
    {
        QSignalSpy total(m_window, &CKVMainWindow::notifyUpdateTotalSelected);
        QSignalSpy index(m_window, &CKVMainWindow::notifySelectedImageIndex);
        // Without a path there is no folder: nothing is done.
        QVERIFY(m_window->processArgumentAction({QStringLiteral("BatchProcess")}));
        QCOMPARE(total.count(), 0);

        // The batch page lists the named pictures' folder; the pictures named
        // by the action are marked, numbered in list order.
        vmctest::TempFolder folder;
        // Three pictures exist but only c and a are named, in that order, to tell list order from
        // argument order. The path /tmp/y/b.png shares a name with a listed picture but not its
        // folder, so b.png must stay unmarked.
        for (const char *name : {"a.png", "b.png", "c.png"})
            QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(folder.file(QLatin1String(name))));
        QVERIFY(m_window->processArgumentAction({QStringLiteral("BatchProcess"), folder.file(QStringLiteral("c.png")),
                                                 folder.file(QStringLiteral("a.png")), QStringLiteral("/tmp/y/b.png")}));
        QVERIFY(!m_window->isProcessArgumentWait());
        QCOMPARE(m_window->curDirectory(), folder.path());
        QCOMPARE(m_window->batchSelectedImages(),
                 (QStringList{folder.file(QStringLiteral("a.png")), folder.file(QStringLiteral("c.png"))}));
        CObjectListModel *photos = m_window->photoListModel();
        QCOMPARE(photos->rowCount(), 3);
        // Row 0 (a.png) gets 1 and row 2 (c.png) gets 2, although c.png was named first.
        QCOMPARE(photos->get(0, QStringLiteral("sortId")).toInt(), 1);
        QCOMPARE(photos->get(2, QStringLiteral("sortId")).toInt(), 2);
        QCOMPARE(photos->get(1, QStringLiteral("selected_flag")).toBool(), false);
        QCOMPARE(photos->get(2, QStringLiteral("selected_flag")).toBool(), true);
        QCOMPARE(total.last().at(0).toInt(), 2);
        QCOMPARE(index.last().at(0).toInt(), 1);
        QCOMPARE(m_window->getSelectedImages(), QStringLiteral("2"));
        // The window is shared, so the batch page must not stay open for the next test.
        m_window->closeDialog(QStringLiteral("KvPageMoreMain.qml"));
        m_window->setPageIndex(0);
    }

    void handedOverFileReachesTheOpenPath()
    {
        vmctest::TempFolder folder;
        // The blanks and the ampersand show that the path crosses the socket unchanged. The file
        // may be empty, since only the signal and its path are checked.
        const QString picture = folder.file(QStringLiteral("cat & dog.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QVERIFY(m_window->singleInstanceReceiver());
        QVERIFY(m_window->singleInstanceReceiver()->isListening());
        QSignalSpy opened(m_window, &CKVMainWindow::menuFileOpenDocumet);
        QVERIFY(sendCopyData(picture.toUtf8()));
        // The message arrives through the event loop, so the check keeps events running until the
        // signal comes.
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), picture);
    }

    void outsideActionNameNeverStartsAnOnlineAction()
    {
        QSignalSpy opened(m_window, &CKVMainWindow::menuFileOpenDocumet);
        bool asked = false;
        // Watches for a question that must not come. If one does, it is answered with No, so the
        // test fails at the check of "asked" instead of hanging.
        QPointer<QTimer> watch = mwtest::whenModalShown([&](QWidget *box) {
            asked = true;
            static_cast<CKVMsgBox *>(box)->OnButtonNo();
        });
        // Over the socket: the receiver drops what is not an absolute path.
        QVERIFY(sendCopyData(QByteArrayLiteral("BuckleFigure")));
        // A list that names an action first is opened as files only.
        emit m_window->singleInstanceReceiver()->filesReceived(
            {QStringLiteral("BuckleFigure"), QStringLiteral("/tmp/a.png")});
        // A later hand-off over the socket is handled after the first one.
        QVERIFY(sendCopyData(QByteArrayLiteral("/tmp/marker.png")));
        // The marker was sent last, so once it has arrived the bare action name has been dealt
        // with too. Exactly two paths then show that the name opened nothing.
        QTRY_COMPARE(opened.count(), 2);
        QVERIFY(!asked);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("/tmp/a.png"));
        QCOMPARE(opened.at(1).at(0).toString(), QStringLiteral("/tmp/marker.png"));
        QVERIFY(!QApplication::activeModalWidget());
        // The watch refers to the local "asked", so it must not outlive this function. If the
        // timer is already gone the pointer is null, and deleting null does nothing.
        delete watch.data();
    }

    void startupFlags()
    {
        // Holds only while no earlier test sets this flag on the shared window.
        QVERIFY(!m_window->isStartupComplete());
        m_window->setStartupComplete(true);
        QVERIFY(m_window->isStartupComplete());

        // The wait has just been switched on, yet with no progress dialog showing it must read as
        // over.
        m_window->setProcessArgumentWait(true);
        QVERIFY(!m_window->isProgressDialogVisible());
        QVERIFY(!m_window->isProcessArgumentWait());
    }

private:
    CKVMainWindow *m_window = nullptr;
    vmctest::FakeBackend *m_server = nullptr;
    QByteArray m_savedBackEnd;
};

VMC_TEST_CLASS(TestStartupArguments)
#include "tst_mainwindow_startup.moc"
