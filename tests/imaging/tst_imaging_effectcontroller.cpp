// The effect controller over a small fake window: the framework's progress
// protocol, the dialogs the effect members close, the openers' questions
// before slow effects on big pictures, and commands that need a framework.

#include "TestMain.h"

#include "imaging/ImageEffectController.h"
#include "imaging/ImageEffectDialogHost.h"
#include "imaging/ImageEffectRecordHost.h"
#include "imaging/ImageEffectTargetHost.h"
#include "imaging/ImageEffectWindowHost.h"
#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"

#include <framework/BaseObject.h>
#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>

#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A picture of a chosen size that keeps each effect command it is given (any thread).
class EffectTargetPicture : public CBaseObject
{
public:
    EffectTargetPicture() { setObjectType(OT_IMAGE); }

    // Keeps the bytes of effect commands; other properties are accepted with true and dropped.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        Q_UNUSED(flag)
        if (id != SP_IMAGE_EFFECT)
            return true;
        QMutexLocker lock(&m_mutex);
        // Takes what is left in the stream from its present position on.
        m_commands.append(stream.device()->readAll());
        return true;
    }
    QList<QByteArray> commands() const
    {
        // The list is copied under the lock, so the caller can read its copy while a worker thread
        // appends more.
        QMutexLocker lock(&m_mutex);
        return m_commands;
    }

private:
    // Mutable because the const reader commands() has to lock it as well.
    mutable QMutex m_mutex;
    QList<QByteArray> m_commands;
};

// The window as the effect controller sees it.
class FakeEffectWindow : public IImageEffectTargetHost,
                         public IImageEffectDialogHost,
                         public IImageEffectRecordHost,
                         public IImageEffectWindowHost
{
public:
    // A test can hide the framework from the controller this way while the one made by init()
    // keeps running.
    IFramework *framework() override { return withFramework ? GetFramework() : nullptr; }
    bool hasCurrentPage() override { return true; }
    CKVRootObject *firstSelected() override { return selected; }
    CKVRootObject *selectedObject() override { return selected; }
    void repaintPage() override {}
    int docColorSpace() override { return 0; }
    bool histogramValues(QVector<QVector<int>> &, bool &) override { return false; }
    bool isSupportFunction(const QString &) override { return true; }
    CKvChannelUIControl *channelControl() override { return nullptr; }
    double selectionPixels() override { return pixels; }
    int effectCode(const QString &) override { return -1; }
    bool isFilterCommandAvailable(const QString &) override { return true; }
    bool applySpecialProperty(CKVRootObject *, int, QByteArray &, bool, bool) override { return false; }

    // Pages and panels go into the same list: tests see what was opened, not by which of the two
    // calls.
    void showPage(const QString &qmlName, const QString &) override { pages.append(qmlName); }
    void showPanel(const QString &qmlName, const QRect &) override { pages.append(qmlName); }
    void closePage(const QString &qmlName, const QVariantMap &) override { closed.append(qmlName); }
    int showMsgBox(const QString &, const QString &, int, int) override { return 0; }
    // Logs which buttons were offered and gives the preset answer. No test changes it from 1,
    // which the opener test counts as "No".
    int showMessage(const QString &, const QString &, const QString &buttons, const QString &) override
    {
        messages.append(buttons);
        return answer;
    }
    void showInformationBox(const QString &) override {}
    void sendOnlineStylize(const QVariantMap &) override {}
    // Kept apart from the named pages, so that the percentage page and the busy page can be told
    // from each other.
    void showProgressDialog(int kind) override { progressPages.append(kind); }
    void stopProgressBar(int) override {}
    // The stop flag: a test lowers loading to act as a user who asks for a stop.
    bool isLoadingGoesOn() override { return loading; }
    void setShortcutEnabled(bool enabled) override { shortcuts = enabled; }
    WatermarkImageProvider *dialogImageProvider(const QString &) override { return nullptr; }

    QVariant userRecord(const QString &) override { return QVariant(); }
    QVariantMap colorInfo() override { return QVariantMap(); }
    void updateColorInfo(const QVariantMap &) override {}
    void rememberPictureFolder(const QString &) override {}
    void pushOtherParamStep(CKVRootObject *, const QVariantMap &, const QVariantMap &, int) override {}
    void refreshLayerRow(CKVRootObject *) override {}

    int windowWidth() override { return 1600; }
    QWidget *currentCanvasView() override { return nullptr; }
    void switchToSelectTool() override {}
    bool mergeSelectedRotation() override { return true; }
    void repaintWindow() override {}
    void addPuzzleTempFile(const QString &) override {}
    void addPendingScaling(const QString &, std::function<void()>) override {}
    void removePendingScaling(const QString &) override {}

    bool withFramework = true;
    CKVRootObject *selected = nullptr;
    double pixels = 0;
    int answer = 1;
    bool loading = true;
    // Starts true, so that an opener switching shortcuts off can be seen.
    bool shortcuts = true;
    QStringList pages;
    QStringList closed;
    QStringList messages;
    QList<int> progressPages;
};

} // namespace

// Drives the controller by direct calls, with the tests in the framework's place for progress
// messages. Results are read from the two fakes: the window logs pages, closings and questions,
// the picture keeps the command bytes. The framework, window and picture are made before the
// controller, which works through them, and the worker is made just in the test that sends
// commands.
class TestImagingEffectController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        CreateFramework(0);
        m_host.reset(new FakeEffectWindow);
        m_picture.reset(new EffectTargetPicture);
        m_host->selected = m_picture.get();
        // One fake stands behind the four host interfaces, so a test finds whatever the controller
        // did in a single object.
        m_effects.reset(new CImageEffectController(m_host.get(), m_host.get(), m_host.get(), m_host.get()));
    }

    void cleanup()
    {
        // The controller goes before the window it holds pointers to, and the worker before the
        // picture that receives its commands. In tests without a worker its reset does nothing.
        m_effects.reset();
        m_worker.reset();
        m_picture.reset();
        m_host.reset();
        ReleaseFramework();
    }

    // Start, rising percents, end: a confirming apply shows the busy page and
    // never the percentage page, and does not announce the end.
    void progress_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("preview") << false;
        QTest::newRow("confirming apply") << true;
    }

    // The last argument of notifyProgressChanged() is the phase: 0 for start, 1 for a percentage,
    // 2 for the end. In phase 1 the answer 1 means go on and 0 means stop.
    void progress()
    {
        QFETCH(bool, confirm);
        QSignalSpy percents(m_effects.get(), &CImageEffectController::notifyImageProcessProgress);
        QSignalSpy finished(m_effects.get(), &CImageEffectController::notifyImageProcessFinished);
        // Set before the start message, since that message already picks the page to show.
        m_effects->setEffectConfirm(confirm);
        // The 0 answered here is no stop: the percentages that follow still get 1.
        QCOMPARE(m_effects->notifyProgressChanged(0, 0, 0), 0);
        QCOMPARE(m_host->pages, confirm ? QStringList{QStringLiteral("KvProgressBar.qml")} : QStringList());
        QCOMPARE(m_host->progressPages, confirm ? QList<int>() : QList<int>{3});
        // Only a percentage above the highest so far is signalled. After 40, both 30 and the
        // second 40 are answered with 1 but signal nothing, which leaves 10, 40, 70.
        for (int percent : {10, 40, 30, 40, 70})
            QCOMPARE(m_effects->notifyProgressChanged(0, percent, 1), 1);
        QList<int> emitted;
        for (const QList<QVariant> &args : qAsConst(percents))
            emitted.append(args.first().toInt());
        QCOMPARE(emitted, QList<int>({10, 40, 70}));
        // A stop asked for answers 0.
        m_host->loading = false;
        QCOMPARE(m_effects->notifyProgressChanged(0, 80, 1), 0);
        // loadProgress() heeds the same flag and answers false once it is down.
        QVERIFY(!m_effects->loadProgress(90));
        // The end message has to come after a stop as well: it closes the busy page of a
        // confirming apply, or announces the end of a preview.
        m_effects->notifyProgressChanged(0, 0, 2);
        QCOMPARE(finished.size(), confirm ? 0 : 1);
        QCOMPARE(m_host->closed, confirm ? QStringList{QStringLiteral("KvProgressBar.qml")} : QStringList());
        // The next run starts counting from zero again.
        m_host->loading = true;
        percents.clear();
        // 5 is below the 70 signalled before, so it gets through only if the highest value was
        // reset. No start message was sent in between, so the end message must have done that.
        m_effects->notifyProgressChanged(0, 5, 1);
        QCOMPARE(percents.size(), 1);
    }

    // A load stopped before the effect started (the flag left down) does not
    // stop the effect: its commit goes through; a stop asked meanwhile does.
    void staleStopDoesNotCancel_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("preview") << false;
        QTest::newRow("confirming apply") << true;
    }

    // A stop counts only as a change from up to down within a run. In the first run the flag is
    // down from the start, and 10, 50 and 90 are still answered with 1; in the second it is up at
    // the start and at 20, then falls, and 40 gets 0.
    void staleStopDoesNotCancel()
    {
        QFETCH(bool, confirm);
        m_effects->setEffectConfirm(confirm);
        // Lowered ahead of the start message, as a load that was stopped earlier would leave it.
        m_host->loading = false;
        m_effects->notifyProgressChanged(0, 0, 0);
        for (int percent : {10, 50, 90})
            QCOMPARE(m_effects->notifyProgressChanged(0, percent, 1), 1);
        m_effects->notifyProgressChanged(0, 100, 2);
        // The next run starts with the flag up and is stopped when it goes down.
        m_host->loading = true;
        // The start has to see the raised flag, or the later fall would be ignored as in the first
        // run.
        m_effects->notifyProgressChanged(0, 0, 0);
        QCOMPARE(m_effects->notifyProgressChanged(0, 20, 1), 1);
        m_host->loading = false;
        QCOMPARE(m_effects->notifyProgressChanged(0, 40, 1), 0);
        m_effects->notifyProgressChanged(0, 100, 2);
    }

    void closingTheEffectDialog_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("closeName");
        QTest::addColumn<bool>("closed");
        // Even a confirm closes nothing when no page is named.
        QTest::newRow("confirm, no name") << "confirm" << "" << false;
        QTest::newRow("confirm, its own page") << "confirm" << "KvObjectFilterPanel.qml" << true;
        QTest::newRow("cancel, its own page") << "cancel" << "KvObjectFilterPanel.qml" << true;
        QTest::newRow("preview keeps it") << "preview" << "KvObjectFilterPanel.qml" << false;
        // Same action as the confirm row above, but this page name is an exception: the controller
        // must not close it a second time.
        QTest::newRow("frosted glass closes itself") << "confirm" << "KvObjectFrostedGlass.qml" << false;
    }

    void closingTheEffectDialog()
    {
        QFETCH(QString, action);
        QFETCH(QString, closeName);
        QFETCH(bool, closed);
        m_effects->closeEffectDialog(action, closeName);
        QCOMPARE(m_host->closed, closed ? QStringList{closeName} : QStringList());
    }

    // Slow effects on big pictures ask first; "No" opens nothing.
    void openerAsksForBigPictures_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("selected");
        QTest::addColumn<QString>("eid");
        QTest::addColumn<bool>("asked");
        // The areas are 4,000,000, 3,238,200 and 10,000 pixels. Whether a question comes depends
        // on the effect as well as the area: at 3,238,200 the poster row asks and the halftone row
        // does not, and the noise row does not ask even at 4,000,000.
        const QSizeF big(2000, 2000), fair(1800, 1799), small(100, 100);
        QTest::newRow("2000 x 2000 poster") << big << 0.0 << "e-k-1" << true;
        QTest::newRow("2000 x 2000 noise") << big << 0.0 << "e-i-1" << false;
        QTest::newRow("1800 x 1799 poster") << fair << 0.0 << "e-k-1" << true;
        QTest::newRow("1800 x 1799 halftone") << fair << 0.0 << "e-l-1" << false;
        // The picture has just 10,000 pixels, so the question can come only from the selection's
        // size. The other rows have a selection of 0 and are judged by the picture.
        QTest::newRow("selection of 5,000,000 first") << small << 5000000.0 << "e-h-2" << true;
    }

    void openerAsksForBigPictures()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, selected);
        QFETCH(QString, eid);
        QFETCH(bool, asked);
        m_picture->setSize(size, false, false);
        m_host->pixels = selected;
        m_effects->showSpecialEffectDialog(eid);
        QCOMPARE(m_host->messages, asked ? QStringList{QStringLiteral("YESNO")} : QStringList());
        // A question is answered with "No", so a page is open exactly in the rows where none was
        // asked.
        QCOMPARE(m_host->pages.isEmpty(), asked);
        // Opening a dialog switches the shortcuts off; after a refused question they must still be
        // on.
        QCOMPARE(m_host->shortcuts, asked);
    }

    void commandsNeedAFramework_data()
    {
        QTest::addColumn<bool>("withFramework");
        QTest::newRow("framework") << true;
        QTest::newRow("none") << false;
    }

    void commandsNeedAFramework()
    {
        QFETCH(bool, withFramework);
        // Switched before the worker is set up, so that set-up and commands see the same state.
        m_host->withFramework = withFramework;
        // The fixture owns the returned worker, while the controller keeps handing out the same
        // pointer through worker().
        m_worker.reset(m_effects->setUpWorker(nullptr, nullptr));
        QCOMPARE(m_effects->worker(), m_worker.get());
        m_effects->doImageGrey();
        m_effects->doImageEffectForMosaicImage(3, 4, QStringLiteral("confirm"));
        // Matters most in the row without a framework: the check below passes at once on 0, so a
        // stray command must have had its chance to arrive by then.
        m_worker->imageWorker()->waitFinished();
        // Grey and mosaic make one command each, hence 2. The check is repeated for a while with
        // events processed, so a command delivered a little later still counts.
        QTRY_COMPARE(m_picture->commands().size(), withFramework ? 2 : 0);
    }

private:
    // init() and cleanup() run around each data row, so these are replaced each time, and the
    // order of release is set by cleanup(), not by the order of these lines.
    std::unique_ptr<FakeEffectWindow> m_host;
    std::unique_ptr<EffectTargetPicture> m_picture;
    std::unique_ptr<CImageEffectController> m_effects;
    std::unique_ptr<CImageEffectWorker> m_worker;
};

VMC_TEST_CLASS(TestImagingEffectController)

#include "tst_imaging_effectcontroller.moc"
