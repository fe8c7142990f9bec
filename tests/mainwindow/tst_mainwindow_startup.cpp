#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVSingleInstanceProtocol.h"
#include "app/KVSingleInstanceReceiver.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"

#include <QLocalSocket>
#include <QSignalSpy>
#include <QtEndian>
#include <QtTest>

namespace {

// A "copy data" message as a later start of the program sends it.
bool sendCopyData(const QByteArray &path)
{
    QByteArray message(CKVSingleInstanceProtocol::kHeaderSize, '\0');
    qToLittleEndian<quint32>(CKVSingleInstanceProtocol::CopyData, message.data());
    qToLittleEndian<qint32>(CKVSingleInstanceProtocol::kAnnounceWParam, message.data() + 4);
    qToLittleEndian<quint32>(quint32(path.size()), message.data() + 8);
    message += path;
    QLocalSocket socket;
    socket.connectToServer(CKVSingleInstanceProtocol::serverName());
    if (!socket.waitForConnected(3000))
        return false;
    socket.write(message);
    socket.waitForBytesWritten(3000);
    socket.disconnectFromServer();
    return true;
}

} // namespace

class TestStartupArguments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->show();
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup()
    {
        CKVAppSetting::GetInstance()->setShowStartUp(QStringLiteral("n"));
        m_window->closeDialog(QString());
    }

    void startPageClosesBeforeTheFirstFile()
    {
        CKVAppSetting::GetInstance()->setShowStartUp(QStringLiteral("y"));
        m_window->showDialog(QStringLiteral("KvStartup.qml"), QString(), true, 0, 0, 100, 100);
        QVERIFY(m_window->dialogContainer(QStringLiteral("KvStartup.qml")));

        QStringList opened;
        bool startPageUpAtFirst = true;
        auto connection = connect(m_window, &CKVMainWindow::menuFileOpenDocumet, this, [&](const QString &path) {
            if (opened.isEmpty())
                startPageUpAtFirst = m_window->dialogContainer(QStringLiteral("KvStartup.qml")) != nullptr;
            opened.append(path);
        });
        m_window->processArgument({QStringLiteral("/tmp/b.jpg"), QStringLiteral("/tmp/notes.xyz"),
                                   QStringLiteral("/tmp/a.png")});
        disconnect(connection);
        QCOMPARE(opened, (QStringList{QStringLiteral("/tmp/b.jpg"), QStringLiteral("/tmp/a.png")}));
        QVERIFY(!startPageUpAtFirst);
    }

    void actionNamesAreExact()
    {
        QSignalSpy opened(m_window, &CKVMainWindow::menuFileOpenDocumet);
        QVERIFY(!m_window->processArgumentAction({QStringLiteral("batchprocess"), QStringLiteral("/tmp/a.png")}));
        m_window->processArgument({QStringLiteral("batchprocess"), QStringLiteral("/tmp/a.png")});
        QCOMPARE(opened.count(), 1);
        QVERIFY(m_window->processArgumentAction({QStringLiteral("BatchProcess"), QStringLiteral("/tmp/a.png")}));
    }

    void onlineActionWaitsForTheUser_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("opened");
        const QStringList none;
        QTest::newRow("cut-out, Escape") << "BuckleFigure" << "escape" << none;
        QTest::newRow("cut-out, No") << "BuckleFigure" << "no" << none;
        QTest::newRow("super resolution, Yes") << "SuperResolution" << "yes"
                                               << QStringList{QStringLiteral("/tmp/a.png")};
    }

    void onlineActionWaitsForTheUser()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(QStringList, opened);
        QSignalSpy spy(m_window, &CKVMainWindow::menuFileOpenDocumet);
        bool asked = false;
        mwtest::whenModalShown([&](QWidget *box) {
            asked = true;
            QCOMPARE(spy.count(), 0);
            if (reply == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else if (reply == QLatin1String("yes"))
                QTest::keyClick(box, Qt::Key_Return);
            else
                static_cast<CKVMsgBox *>(box)->OnButtonNo();
        });
        QVERIFY(m_window->processArgumentAction({action, QStringLiteral("/tmp/a.png"), QStringLiteral("/tmp/b.pdf")}));
        QVERIFY(asked);
        QStringList paths;
        for (const QList<QVariant> &call : spy)
            paths.append(call.at(0).toString());
        QCOMPARE(paths, opened);
    }

    void handedOverFileReachesTheOpenPath()
    {
        vmctest::TempFolder folder;
        const QString picture = folder.file(QStringLiteral("cat & dog.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        QVERIFY(m_window->singleInstanceReceiver());
        QVERIFY(m_window->singleInstanceReceiver()->isListening());
        QSignalSpy opened(m_window, &CKVMainWindow::menuFileOpenDocumet);
        QVERIFY(sendCopyData(picture.toUtf8()));
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), picture);
    }

    void outsideActionNameNeverStartsAnOnlineAction()
    {
        QSignalSpy opened(m_window, &CKVMainWindow::menuFileOpenDocumet);
        bool asked = false;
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
        QTRY_COMPARE(opened.count(), 2);
        QVERIFY(!asked);
        QCOMPARE(opened.at(0).at(0).toString(), QStringLiteral("/tmp/a.png"));
        QCOMPARE(opened.at(1).at(0).toString(), QStringLiteral("/tmp/marker.png"));
        QVERIFY(!QApplication::activeModalWidget());
        delete watch.data();
    }

    void startupFlags()
    {
        QVERIFY(!m_window->isStartupComplete());
        m_window->setStartupComplete(true);
        QVERIFY(m_window->isStartupComplete());

        m_window->setProcessArgumentWait(true);
        QVERIFY(!m_window->isProgressDialogVisible());
        QVERIFY(!m_window->isProcessArgumentWait());
    }

private:
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestStartupArguments)
#include "tst_mainwindow_startup.moc"
