/*
 * Follows a controller from creation through loadResources() and shutdown() to release(), and
 * checks what it accepts in each state. Before loading and after shutdown, brush parameters can be
 * read but commands are ignored; between the two, commands take effect. Calls from a thread other
 * than the creating one are refused, release included. The tests also cover how the painter folder
 * path is normalised, and that two controllers keep separate brushes.
 */
#include "KvTestSupport.h"

#include <thread>

#include <QDir>
#include <QFileInfo>
#include <QGraphicsView>
#include <QStandardPaths>
#include <QThread>

using namespace kvtest;

class TestKvLifecycle : public QObject
{
    Q_OBJECT

private:
    // Tests here use subfolders with different names, so nothing one controller writes can
    // influence another test.
    vmctest::TempFolder m_temp;

private slots:
    void creationTouchesNoFile()
    {
        const QString painter = m_temp.file(QStringLiteral("untouched"));
        Controller c(create_kvcontroller_ex(painter, m_temp.path()));
        QVERIFY(c);
        // Creation only works out the paths. The folder for brush tips appears with
        // loadResources(), as the last check shows.
        QVERIFY(!QFileInfo::exists(painter));
        QCOMPARE(c->getBrushTipFolder(), painter + QStringLiteral("/brushtips/"));
        QVERIFY(c->loadResources());
        QVERIFY(QFileInfo(c->getBrushTipFolder()).isDir());
    }

    void painterFolderForms_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("tipFolder");
        const QString base = m_temp.file(QStringLiteral("forms"));
        // Given paths that are not absolute end up here instead of depending on the process's
        // working directory.
        const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
                                 + QStringLiteral("/painter/brushtips/");
        QTest::newRow("plain") << base << base + "/brushtips/";
        QTest::newRow("trailing slash") << base + "/" << base + "/brushtips/";
        QTest::newRow("file url") << "file://" + base << base + "/brushtips/";
        // Dot segments and doubled slashes are cleaned away: base/x/..// becomes base before the
        // tip folder is appended.
        QTest::newRow("unclean") << base + "/x/..//" << base + "/brushtips/";
        QTest::newRow("relative") << "painter" << fallback;
        QTest::newRow("empty") << "" << fallback;
        // In a file URL the part after the two slashes is a host, so "painter" gives no absolute
        // path and the fallback applies.
        QTest::newRow("relative url") << "file://painter" << fallback;
    }

    void painterFolderForms()
    {
        QFETCH(QString, given);
        QFETCH(QString, tipFolder);
        // loadResources() is left out on purpose: the fallback rows point into the user's real
        // data location, and creation alone makes no folder there.
        Controller c(create_kvcontroller_ex(given, QString()));
        QCOMPARE(c->getBrushTipFolder(), tipFolder);
    }

    void loadResourcesIsIdempotent()
    {
        Controller c = loadedController(m_temp.file(QStringLiteral("idem")));
        QVERIFY(c);
        c->brushCommand({{"radius", 31}}, 0, QStringLiteral("set"));
        // The controller is already loaded. A second call must report success without putting the
        // radius back to its default of 20.
        QVERIFY(c->loadResources());
        QCOMPARE(c->getBrushParams().value("radius").toDouble(), 31.0);
    }

    // The brush-tip folder serves custom brushes only; painting works without it.
    void unwritablePainterFolderStillLoads()
    {
        // A plain file stands where the parent folder would have to be, so creating anything below
        // it fails whatever rights the user has.
        const QString blocker = m_temp.write(QStringLiteral("blocker"), "x");
        Controller c(create_kvcontroller_ex(blocker + QStringLiteral("/painter"), QString()));
        QVERIFY(c->loadResources());
        QVERIFY(!QFileInfo::exists(c->getBrushTipFolder()));
    }

    void callsBeforeLoadResourcesAreRefused()
    {
        Controller c(create_kvcontroller_ex(m_temp.file(QStringLiteral("early")), QString()));
        // Parameters are readable before loading and hold the default brush. They serve as the
        // reference after the three refused calls below.
        const QVariantMap defaults = c->getBrushParams();
        QCOMPARE(defaults.value("radius").toDouble(), 20.0);
        c->brushCommand({{"radius", 50}}, 0, QStringLiteral("set"));
        c->brushCommand({{"kpp_file", fixture("minimal.kpp")}}, 1, QStringLiteral("load_kpp"));
        c->resetBrush();
        QCOMPARE(c->getBrushParams(), defaults);
        QVERIFY(!c->isBusy());
        QVERIFY(!c->needsExistingImage());
        QVERIFY(!c->attachTarget(nullptr));
        QVERIFY(c->loadResources());
        // The same command that was ignored above now works, so an early call does no lasting
        // harm.
        c->brushCommand({{"radius", 50}}, 0, QStringLiteral("set"));
        QCOMPARE(c->getBrushParams().value("radius").toDouble(), 50.0);
    }

    // Calling release() twice on one pointer cannot be made safe (the second call
    // goes through a deleted object); what callers do repeat is shutdown, and
    // release after it must not shut down again.
    void shutdownTwiceThenRelease()
    {
        // Held as a raw pointer because the test calls release() itself, exactly once, at the end.
        IKvControllerApi *c = create_kvcontroller_ex(m_temp.file(QStringLiteral("twice")), QString());
        QVERIFY(c->loadResources());
        c->brushCommand({{"radius", 30}, {"paintopid", "smudge"}}, 0, QStringLiteral("set"));
        // Smudge makes this true while the controller is live, so the false after shutdown comes
        // from the shutdown and not from the brush kind.
        QVERIFY(c->needsExistingImage());
        c->shutdown();
        c->shutdown();

        c->brushCommand({{"radius", 50}}, 0, QStringLiteral("set"));
        c->resetBrush();
        // The last brush stays readable: radius 30 survives, and neither the set to 50 nor the
        // reset has any effect.
        QCOMPARE(c->getBrushParams().value("radius").toDouble(), 30.0);
        QCOMPARE(c->getBrushTipFolder(), m_temp.file(QStringLiteral("twice/brushtips/")));
        QVERIFY(!c->loadResources());
        QVERIFY(!c->needsExistingImage());
        QVERIFY(!c->isBusy());
        QGraphicsView view;
        // A live controller hands out a handle for a valid view; after shutdown it returns null.
        // The calls that follow must simply return.
        QCOMPARE(c->updateCanvas(&view, nullptr, QImage(), QRect(), true, true, 1.0f), nullptr);
        c->focusLost(false);
        c->finishStroke();
        c->release();
    }

    void releaseWithoutShutdown()
    {
        IKvControllerApi *loaded = create_kvcontroller_ex(m_temp.file(QStringLiteral("r1")), QString());
        QVERIFY(loaded->loadResources());
        // Nothing is compared here. The test fails only if releasing a loaded or a never loaded
        // controller without shutdown() crashes.
        loaded->release();
        IKvControllerApi *unloaded = create_kvcontroller_ex(m_temp.file(QStringLiteral("r2")), QString());
        unloaded->release();
    }

    void controllersShareNothing()
    {
        Controller a = loadedController(m_temp.file(QStringLiteral("a")));
        Controller b = loadedController(m_temp.file(QStringLiteral("b")));
        a->brushCommand({{"radius", 80}}, 0, QStringLiteral("set"));
        loadPreset(*a, fixture("minimal.kpp"));
        QCOMPARE(b->getBrushParams().value("radius").toDouble(), 20.0);
        QCOMPARE(b->getBrushParams().value("current_kpp_file").toString(), QString());
        // Shutting down one controller must not take the other's preset with it.
        b->shutdown();
        QCOMPARE(a->getBrushParams().value("current_kpp_file").toString(), fixture("minimal.kpp"));
    }

    void otherThreadsAreRefused()
    {
        Controller c = loadedController(m_temp.file(QStringLiteral("thread")));
        // The three locals start with values that a refused call must replace: the map is cleared,
        // the flag turns false and the path becomes empty. Left as they were, they would show that
        // the call wrote nothing back.
        QVariantMap fromWorker{{"stale", 1}};
        bool loaded = true;
        QString tipFolder = QStringLiteral("stale");
        // A standard thread: its start and join are visible to thread checkers.
        std::thread worker([&] {
            c->brushCommand({{"radius", 99}}, 0, QStringLiteral("set"));
            c->getBrushParams(fromWorker);
            loaded = c->loadResources();
            tipFolder = c->getBrushTipFolder();
            // Both calls must be ignored on this thread. If release() went through, the checks
            // after the join would use a deleted object.
            c->shutdown();
            c->release();
        });
        // The join orders the worker's writes before the reads below, so the captured locals need
        // no lock.
        worker.join();
        QVERIFY(fromWorker.isEmpty());
        QVERIFY(!loaded);
        QVERIFY(tipFolder.isEmpty());
        // Still alive and not shut down on its own thread.
        c->brushCommand({{"radius", 25}}, 0, QStringLiteral("set"));
        QCOMPARE(c->getBrushParams().value("radius").toDouble(), 25.0);
    }
};

VMC_TEST_CLASS(TestKvLifecycle)

#include "tst_kvlifecycle.moc"
