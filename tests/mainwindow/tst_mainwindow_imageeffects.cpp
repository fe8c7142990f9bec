// The window's image adjustments and effects: the commands of the effect
// dialogs and lists, the framework's progress, the list thumbnails and the
// blend-mode entries, on a window with one page and one recording picture.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "../../libs/kvobjects/src/ImageEffectDecoder.h"

#include "app/KVAppInstance.h"
#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QPointer>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

// A picture that records the commands and thumbnail requests it receives.
class RecordingPicture : public CBaseObject
{
public:
    explicit RecordingPicture(int type = OT_IMAGE) { setObjectType(type); }

    // Reads what is left in the stream, so the recorded bytes include the header with code, id and
    // action. Commands with an id other than 202 are read and dropped, but every call answers
    // true.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        Q_UNUSED(flag)
        const QByteArray bytes = stream.device()->readAll();
        // A lazy preview calls this from the worker thread while the test polls from the GUI
        // thread, so both lists are changed under the lock.
        QMutexLocker lock(&m_mutex);
        if (id == 202) {
            applied.append(bytes);
            // Runs parallel to applied: entry i names the thread that delivered command i.
            threads.append(QThread::currentThread());
        }
        return true;
    }

    // Answers with a plain picture of exactly the size asked for, so the size of the final
    // thumbnail shows what the window requested.
    QImage getImageBySpecialProperty(QImage &out, int w, int h, bool keepAspect, int id,
                                     const QByteArray &bytes) override
    {
        Q_UNUSED(keepAspect)
        thumbnailId = id;
        thumbnailBytes = bytes;
        out = QImage(w, h, QImage::Format_ARGB32);
        out.fill(Qt::red);
        return out;
    }

    // Returns a copy made under the lock, so a test can poll it while a command is still being
    // delivered.
    QList<QByteArray> appliedCopy() const
    {
        QMutexLocker lock(&m_mutex);
        return applied;
    }

    // Mutable because appliedCopy is const and still has to lock.
    mutable QMutex m_mutex;
    QList<QByteArray> applied;
    QList<QThread *> threads;
    int thumbnailId = -1;
    QByteArray thumbnailBytes;
};

using Member = std::function<void(CKVMainWindow *)>;

// Maps a row's name to the window call it stands for. The data table can then carry a plain
// string, and the arguments of each call stand here, next to one another.
QHash<QString, Member> members()
{
    QHash<QString, Member> m;
    m.insert("grey", [](CKVMainWindow *w) { w->doImageGrey(); });
    m.insert("colour balance list", [](CKVMainWindow *w) { w->doImageColorBalana(-48, 0, 68); });
    m.insert("blur confirm", [](CKVMainWindow *w) {
        w->doImageBlur(QStringLiteral("#fff580"), 50, 2, QStringLiteral("confirm"));
    });
    m.insert("pencil", [](CKVMainWindow *w) { w->doImageOtherFilter(6); });
    m.insert("filter", [](CKVMainWindow *w) { w->doImageFilter(); });
    m.insert("sharp", [](CKVMainWindow *w) { w->doImageSharp(); });
    m.insert("effect grey from the list", [](CKVMainWindow *w) {
        w->doImageEffect(QStringLiteral("Image_Effect_grey"), 0);
    });
    m.insert("spread", [](CKVMainWindow *w) { w->doImageEffectForSpreadImage(5); });
    m.insert("ripple", [](CKVMainWindow *w) { w->doImageEffectForRippleImage(30, 15, 20); });
    m.insert("spiral negated", [](CKVMainWindow *w) { w->doImageEffectForSpiralImage(-90); });
    m.insert("rotate3d", [](CKVMainWindow *w) { w->doImageEffectForRotate3DImage(75, 20, true); });
    m.insert("roll", [](CKVMainWindow *w) { w->doImageEffectForRollImage(50, 40); });
    m.insert("mosaic", [](CKVMainWindow *w) { w->doImageEffectForMosaicImage(3, 4); });
    m.insert("wind", [](CKVMainWindow *w) { w->doImageEffectForWind(50, 1); });
    m.insert("shake", [](CKVMainWindow *w) { w->doImageEffectForShake(5, 6); });
    m.insert("usm cancel", [](CKVMainWindow *w) { w->doImageUSMsharpen(50, 1.0, 0, QStringLiteral("cancel")); });
    m.insert("more sharpen", [](CKVMainWindow *w) { w->doImageMoresharpen(50); });
    m.insert("edge sharpen", [](CKVMainWindow *w) { w->doImageEdgesharpen(1.5); });
    m.insert("hsl", [](CKVMainWindow *w) { w->doImageHSL(QStringLiteral("#fff580"), 1, 50); });
    // Only the sixth list is shorter, with one entry against two, so it alone decides how many
    // entries are sent.
    m.insert("hsl adjust, unequal lists", [](CKVMainWindow *w) {
        const QVariantList two = {1, 2};
        const QVariantList one = {9};
        w->doImageHSLAdjust(two, two, two, two, two, one, two, true, QStringLiteral("confirm"));
    });
    m.insert("colour balance", [](CKVMainWindow *w) {
        w->doImageColorBalance(1, 2, 3, 4, 5, 6, 7, 8, 9, true);
    });
    m.insert("brightness preview", [](CKVMainWindow *w) {
        w->doImageBrightnessAndContrast(10, 1.5, QStringLiteral("preview"));
    });
    m.insert("curve", [](CKVMainWindow *w) {
        // Two of the five arrays are null, to see how they are written.
        w->doImageCurve({QByteArray(1, 'a'), QByteArray(1, 'b'), QByteArray(), QByteArray(), QByteArray(1, 'c')},
                        QStringLiteral("cancel"), QString());
    });
    return m;
}

} // namespace

class TestMainWindowImageEffects : public QObject
{
    Q_OBJECT

private slots:
    // The picture is put on the page but not selected here; init does that before each test.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_window->createGraphicsView(m_document);
        m_window->resize(1200, 800);
        m_window->show();
        m_picture = new RecordingPicture;
        m_page->addObject(m_picture, QPointF(10, 10), false, false);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // Runs before every test function and every data row. A test may clear the selection, as
    // blendModes does, and records pile up, so both are reset here.
    void init()
    {
        m_page->selectObject(m_picture);
        QMutexLocker lock(&m_picture->m_mutex);
        m_picture->applied.clear();
        m_picture->threads.clear();
    }

    // What each member hands on, read back by the picture's own decoder.
    void members_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("effectId");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("paramsHex");
        QTest::addColumn<bool>("decoderReads");
        QTest::newRow("grey") << "grey" << 0 << "grey" << "" << QByteArray() << true;
        // -48 in two's complement is ffffffd0, and 68 is 44 in hex.
        QTest::newRow("colour balance list") << "colour balance list" << 2 << "color_balance" << "confirm"
                                             << QByteArray("ffffffd0" "00000000" "00000044") << true;
        // The colour #fff580 fills a 64-bit field with red in the lowest byte: ff alpha, 80 blue,
        // f5 green, ff red. Then follow 50 (hex 32) and 2.
        QTest::newRow("blur confirm") << "blur confirm" << 3 << "blur" << "confirm"
                                      << QByteArray("00000000ff80f5ff" "00000032" "00000002") << true;
        QTest::newRow("pencil") << "pencil" << 9 << "effect_pencil" << "confirm" << QByteArray("00000006") << true;
        // The one row the decoder refuses: the command is still sent, with code 8 and no
        // parameters.
        QTest::newRow("filter") << "filter" << 8 << "filter" << "" << QByteArray() << false;
        QTest::newRow("sharp") << "sharp" << 4 << "sharp" << "" << QByteArray() << true;
        // Shares code 0 with the plain grey command but keeps the id from the list and adds a zero
        // int.
        QTest::newRow("effect grey from the list")
            << "effect grey from the list" << 0 << "Image_Effect_grey" << "" << QByteArray("00000000") << true;
        QTest::newRow("spread") << "spread" << 12 << "spread" << "confirm" << QByteArray("00000005") << true;
        // 30, 15 and 20 are written as 64-bit integers (1e, 0f, 14), followed by a 32-bit zero
        // that the call did not pass.
        QTest::newRow("ripple") << "ripple" << 13 << "ripple" << "confirm"
                                << QByteArray("000000000000001e" "000000000000000f" "0000000000000014" "00000000") << true;
        // c056800000000000 is the double -90.0, so the value arrives with the sign it was passed
        // with.
        QTest::newRow("spiral negated") << "spiral negated" << 14 << "spiral" << "confirm"
                                        << QByteArray("c056800000000000") << true;
        // Three types in one command: 75.0 as a double, 20 as a 64-bit integer, and true as a
        // single byte.
        QTest::newRow("rotate3d") << "rotate3d" << 15 << "rotate3d" << "confirm"
                                  << QByteArray("4052c00000000000" "0000000000000014" "01") << true;
        QTest::newRow("roll") << "roll" << 16 << "roll" << "confirm" << QByteArray("00000032" "00000028") << true;
        QTest::newRow("mosaic") << "mosaic" << 17 << "mosaic" << "confirm" << QByteArray("00000003" "00000004") << true;
        QTest::newRow("wind") << "wind" << 101 << "effect_wind" << "confirm" << QByteArray("00000032" "00000001") << true;
        QTest::newRow("shake") << "shake" << 102 << "effect_shake" << "confirm" << QByteArray("00000005" "00000006") << true;
        // The cancel action is sent with its full parameters: 50 as an int, 1.0 as a double, 0 as
        // an int.
        QTest::newRow("usm cancel") << "usm cancel" << 28 << "unsharpen" << "cancel"
                                    << QByteArray("00000032" "3ff0000000000000" "00000000") << true;
        QTest::newRow("more sharpen") << "more sharpen" << 30 << "moresharpen" << "" << QByteArray("00000032") << true;
        QTest::newRow("edge sharpen") << "edge sharpen" << 29 << "edgesharpen" << "" << QByteArray("3ff8000000000000") << true;
        QTest::newRow("hsl") << "hsl" << 26 << "hsl_adjust" << "confirm"
                             << QByteArray("00000000ff80f5ff" "00000001" "00000032") << true;
        // The leading 1 is the number of entries. The first value of each of the seven lists
        // follows, with the 9 of the short list in sixth place, and the closing 01 is the bool.
        QTest::newRow("hsl adjust, the shortest list counts")
            << "hsl adjust, unequal lists" << 104 << "hsl_adjust" << "confirm"
            << QByteArray("00000001" "00000001" "00000001" "00000001" "00000001" "00000001" "00000009" "00000001"
                          "01") << true;
        // The nine numbers keep the order of the arguments, with the bool as a last byte.
        QTest::newRow("colour balance") << "colour balance" << 105 << "color_balance" << "confirm"
                                        << QByteArray("00000001" "00000002" "00000003" "00000004" "00000005"
                                                      "00000006" "00000007" "00000008" "00000009" "01") << true;
        // Brightness and curve share code 20, so the effect id is what tells the two commands
        // apart.
        QTest::newRow("brightness preview at once") << "brightness preview" << 20 << "brightness_contrast"
                                                    << "preview" << QByteArray("0000000a" "3ff8000000000000") << true;
        // Byte arrays are written as a length and their bytes, so "a" is 00000001 61. A null array
        // would be written as ffffffff; the zero lengths here show that the window sends empty
        // arrays instead.
        QTest::newRow("curve") << "curve" << 20 << "image_curve" << "cancel"
                               << QByteArray("00000000" "0000000161" "0000000162" "00000000" "00000000"
                                             "0000000163") << true;
    }

    // Inside this class the name members means this slot, so the lookup below needs the leading ::
    // to reach the table.
    void members()
    {
        QFETCH(QString, member);
        QFETCH(int, code);
        QFETCH(QString, effectId);
        QFETCH(QString, action);
        QFETCH(QByteArray, paramsHex);
        QFETCH(bool, decoderReads);
        ::members().value(member)(m_window);
        // Applied at once, on the GUI thread, whatever the member's laziness.
        const QList<QByteArray> applied = m_picture->appliedCopy();
        // No event loop runs between the call and this check, so a command that was still queued
        // would be missing.
        QCOMPARE(applied.size(), 1);
        QCOMPARE(m_picture->threads.first(), QThread::currentThread());
        const QByteArray bytes = applied.first();
        QDataStream stream(bytes);
        // Starts at a value that no row expects, so a stream that could not be read shows up as a
        // wrong code.
        qint32 writtenCode = -1;
        QString writtenId;
        QString writtenAction;
        stream >> writtenCode >> writtenId >> writtenAction;
        QCOMPARE(int(writtenCode), code);
        QCOMPARE(writtenId, effectId);
        QCOMPARE(writtenAction, action);
        // A null string equals an empty one in the comparison above, yet QDataStream writes them
        // differently, so this needs its own check.
        QVERIFY(!writtenAction.isNull());
        // The picture reads the commands of the effects it computes.
        ImageEffect effect;
        QCOMPARE(ImageEffectDecoder::decodeFull(bytes, effect), decoderReads);
        // The decoded effect is compared only where decoding is expected to succeed.
        if (decoderReads) {
            QCOMPARE(effect.code, code);
            QCOMPARE(effect.action, action);
        }
        // Length of the header: 4 bytes of code, then for each string 4 bytes of length and 2 per
        // character. For "blur" and "confirm" that is 4 + 4 + 8 + 4 + 14 = 34.
        const int head = 4 + 4 + effectId.size() * 2 + 4 + action.size() * 2;
        QCOMPARE(bytes.mid(head).toHex(), paramsHex);
    }

    // A member without a dialog to close leaves the open pages alone; one
    // with a name closes that page.
    void closingTheEffectDialog_data()
    {
        QTest::addColumn<QString>("closeName");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("no name") << "" << true;
        QTest::newRow("its own page") << "KvObjectFilterPanel.qml" << false;
        // The page that is open is the filter panel, so naming the frosted glass page must leave
        // it visible.
        QTest::newRow("frosted glass closes itself") << "KvObjectFrostedGlass.qml" << true;
    }

    void closingTheEffectDialog()
    {
        QFETCH(QString, closeName);
        QFETCH(bool, stillOpen);
        const QString page = QStringLiteral("KvObjectFilterPanel.qml");
        m_window->showDialog(page, QString(), false, 0, 0, 400, 300);
        m_window->closeEffectDialog(QStringLiteral("confirm"), closeName);
        QPointer<QQuickWidget> view = m_window->dialogView(page);
        // A missing view counts as closed, just like a hidden one.
        QCOMPARE(view && view->isVisible(), stillOpen);
        // Closes the page for the rows that leave it open, so the next row starts with none.
        m_window->closeDialog(page);
    }

    // The fifth list is empty, so the shortest length is 0. With no entry to send, the whole
    // command is left out, rather than sent with a count of 0.
    void hslAdjustWithoutRatesSendsNothing()
    {
        const QVariantList some = {1, 2};
        m_window->doImageHSLAdjust(some, some, some, some, QVariantList(), some, some, false,
                                   QStringLiteral("confirm"));
        QVERIFY(m_picture->appliedCopy().isEmpty());
    }

    // A lazy preview is computed on the worker thread, never on the GUI thread.
    void lazyPreviewRunsOnTheWorkerThread()
    {
        m_window->doImageBlur(QStringLiteral("#fff580"), 10, 0, QStringLiteral("preview"));
        // Nothing may have been applied by the time the call returns; the command arrives later,
        // while the line below keeps the event loop turning.
        QVERIFY(m_picture->appliedCopy().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_picture->appliedCopy().size(), 1, 10000);
        // The worker has to be idle before threads is read directly, without the lock that
        // appliedCopy takes.
        m_window->imageEffectWorker()->imageWorker()->waitFinished();
        QVERIFY(m_picture->threads.first() != QThread::currentThread());
        // The confirm waits for the preview and applies at once.
        m_window->doImageBlur(QStringLiteral("#fff580"), 10, 0, QStringLiteral("confirm"));
        // One preview plus one confirm. The second entry is there without waiting, so the confirm
        // was applied inside the call.
        QCOMPARE(m_picture->appliedCopy().size(), 2);
    }

    // Values that do not exceed the highest so far are accepted but not passed on: of 10, 40, 30,
    // 40, 70 the 30 is lower and the second 40 is equal, which leaves 10, 40, 70.
    void progressOnlyRises()
    {
        QSignalSpy progress(m_window, &CKVMainWindow::notifyImageProcessProgress);
        // The answer 1 asks the caller to carry on, and a cancelled load answers 0, so the flag is
        // set before the first step.
        m_window->setLoadingGoesOn(true);
        for (int percent : {10, 40, 30, 40, 70})
            QCOMPARE(m_window->notifyProgressChanged(0, percent, 1), 1);
        QList<int> emitted;
        for (const QList<QVariant> &args : qAsConst(progress))
            emitted.append(args.first().toInt());
        QCOMPARE(emitted, QList<int>({10, 40, 70}));
        // Each progress test finishes with a call whose last argument is 2, so that no run stays
        // open for the next test.
        m_window->notifyProgressChanged(0, 0, 2);
    }

    // A confirming apply shows the busy page, never the percentage dialog.
    void confirmingApplyShowsTheBusyPage()
    {
        QSignalSpy finished(m_window, &CKVMainWindow::notifyImageProcessFinished);
        // Has to be set before the first progress call, because that call decides which page
        // appears.
        m_window->setEffectConfirm(true);
        m_window->notifyProgressChanged(0, 0, 0);
        QVERIFY(!m_window->isProgressDialogVisible());
        m_window->notifyProgressChanged(0, 0, 2);
        // The flag belongs to the shared window, so it is cleared before the check below, which
        // could end the test early.
        m_window->setEffectConfirm(false);
        QCOMPARE(finished.size(), 0);
    }

    // Cancelling the dialog has to reach both ways a load asks whether to go on: the member call
    // answers 0, and the static callback, which gets the window as its first argument, answers
    // false.
    void cancelledLoadAnswersZero()
    {
        m_window->setLoadingGoesOn(true);
        m_window->showProgressDialog(0);
        m_window->cancelProgressDialog(mwtest::kProgressPage);
        QCOMPARE(m_window->notifyProgressChanged(0, 50, 1), 0);
        QVERIFY(!CKVMainWindow::imageLoadProgressCallback(m_window, 60));
        m_window->closeDialog(mwtest::kProgressPage);
        m_window->notifyProgressChanged(0, 0, 2);
    }

    // The property id shows how the picture was asked: 202 is the id the effect commands use, and
    // 0 is expected when colour effects are switched off.
    void thumbnails_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("colourEffects");
        QTest::addColumn<int>("propertyId");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ripple") << "effect?effectid=Image_Effect_ripple&wavelen=30&wavefreq=15&wavepeak=20&mode=0"
                                << true << 202 << QSize(200, 200);
        QTest::newRow("blur, colour effects off") << "effect?effectid=Image_Effect_blur&color=#fff580&depth=50"
                                                  << false << 0 << QSize(200, 200);
        QTest::newRow("original") << "effect?effectid=Image_Effect_original" << true << 202 << QSize(100, 100);
        // 400 x 300 is the page rectangle set in initTestCase, not a fixed thumbnail size.
        QTest::newRow("contrast at the page size") << "effect?effectid=Image_Effect_constrast" << true << 202
                                                   << QSize(400, 300);
    }

    // Through the "CodeImg" provider, as the lists ask.
    void thumbnails()
    {
        QFETCH(QString, id);
        QFETCH(bool, colourEffects);
        QFETCH(int, propertyId);
        QFETCH(QSize, size);
        // Set anew for each row, since the setting stays in the shared window.
        m_window->setColorInfo(
            {{QStringLiteral("effectcolor"), QVariantMap{{QStringLiteral("enable"), colourEffects}}}});
        // No size is requested, so the resulting size is the window's own choice for that effect.
        const QImage image = m_window->requestImage(id, nullptr, QSize());
        QCOMPARE(image.size(), size);
        QCOMPARE(m_picture->thumbnailId, propertyId);
    }

    // Text and index are each other's inverse while the picture is selected, and a name that is
    // not found gives -1.
    void blendModes()
    {
        QCOMPARE(m_window->getMixMode(true), m_window->getMixMode(false));
        QCOMPARE(m_window->getblendmodeText(1), QStringLiteral("Darken"));
        QCOMPARE(m_window->getblendmodeIndex(QStringLiteral("Darken")), 1);
        QCOMPARE(m_window->getblendmodeIndex(QStringLiteral("multiply")), -1);
        // Without a selection the same index gives SourceOver, and looking that name up gives -1
        // instead of an index.
        m_page->clearSelection();
        QCOMPARE(m_window->getblendmodeText(1), QStringLiteral("SourceOver"));
        QCOMPARE(m_window->getblendmodeIndex(QStringLiteral("SourceOver")), -1);
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    RecordingPicture *m_picture = nullptr;
};

VMC_TEST_CLASS(TestMainWindowImageEffects)
#include "tst_mainwindow_imageeffects.moc"
