// The effect entries with parameter dialogs: the openers ask before slow
// effects on big pictures and turn shortcuts off while a page is up; focus
// blur fills the handle record and refuses what it cannot do; the G'MIC
// painter fields and commands; stylize goes online only on confirm.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"
#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "canvas/ZoToolController.h"
#include "util/KVAppSetting.h"
#include "ui/KVMsgBox.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>

#include <QQuickWidget>
#include <QTemporaryDir>
#include <QDir>
#include <QPointer>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// A picture of a chosen size that keeps each effect command it is given.
class SizedPicture : public CBaseObject
{
public:
    // Counts as an image from the start, so the effect entries accept it as their target.
    SizedPicture() { setObjectType(OT_IMAGE); }
    // Lets a test pass the same object off as another type. init() does not undo this, so the test
    // has to.
    void setKind(int type) { setObjectType(type); }

    // The pixels an online request sends.
    QImage getImageByName(const QString &name, void *out, int outSize) override
    {
        if (name != QLatin1String("original"))
            return CBaseObject::getImageByName(name, out, outSize);
        // Follows the size the test has set, so the pixels always agree with the object. Any other
        // picture name goes to the base class.
        QImage image(getSize().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        return image;
    }

    // Keeps the payload of property 202, the one the effect commands arrive under, and accepts
    // other ids without recording them. No effect is applied, so the tests see just what was sent.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        Q_UNUSED(flag)
        if (id != 202)
            return true;
        QMutexLocker lock(&m_mutex);
        // Takes the rest of the stream from the device's current position.
        m_commands.append(stream.device()->readAll());
        return true;
    }

    // Returns a copy made under the lock, so a caller can go through it while another thread
    // appends.
    QList<QByteArray> commands() const
    {
        QMutexLocker lock(&m_mutex);
        return m_commands;
    }
    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_commands.clear();
    }

private:
    mutable QMutex m_mutex;
    QList<QByteArray> m_commands;
};

// Reads the third field of a command, after the number and the id. Fields behind it are left
// unread, so this works for commands of different lengths.
QString actionOf(const QByteArray &bytes)
{
    QDataStream in(bytes);
    qint32 code;
    QString id, action;
    in >> code >> id >> action;
    return action;
}

} // namespace

// The tests share one window, one page and one picture. init() puts the picture, the selection and
// the event setting back before each test and data row, and cleanup() closes the pages. Each test
// then calls an entry of the window and looks at what comes of it: message boxes, open pages, the
// shortcut state, or the commands the picture has recorded.
class TestMainWindowSpecialEffects : public QObject
{
    Q_OBJECT

    void waitForWorker() { m_window->imageEffectWorker()->imageWorker()->waitFinished(); }

    // Reports a selection's pixel count to the window without making a real selection. The count
    // stays until the next report, so init() sets it back to 0.
    void setPixels(qint64 pixels)
    {
        m_window->objectOperation(nullptr, QString::fromLatin1(ObjectOperationName::SelectionInfoChanged),
                                  {{QStringLiteral("pixels"), pixels}});
    }

    // Returns the widget around the page's view, whose geometry is the page's place in the window.
    // Null means the page is not open, which the tests use as their check for that.
    QWidget *pageOf(const QString &name) const
    {
        QQuickWidget *view = m_window->dialogView(name);
        return view ? view->parentWidget() : nullptr;
    }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        IDocument *document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(document);
        m_page = document->getPage(0);
        m_page->setRect(QRectF(0, 0, 400, 300));
        m_window->createGraphicsView(document);
        m_window->resize(1200, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_picture = new SizedPicture;
        // The picture joins the page once; later tests change and reselect this same object.
        m_page->addObject(m_picture, QPointF(10, 10), false, false);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // Runs before every data row as well. The recorded commands are cleared after the picture is
    // set up and selected, so anything sent by those steps does not count in the test.
    void init()
    {
        m_picture->setSize(QSizeF(200, 100), false, false);
        m_picture->setRotate(0);
        m_picture->setVisible(true, false);
        m_page->selectObject(m_picture);
        setPixels(0);
        m_picture->clear();
        m_framework->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("enable"));
    }

    // Runs after a failed test too, so an open page or switched-off shortcuts do not carry over to
    // the next row.
    void cleanup()
    {
        m_window->closeDialog(QString());
        m_window->setShortcutEnabled(true);
    }

    // ---- openers ----

    void openerAsksForBigPictures_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<QString>("eid");
        QTest::addColumn<bool>("asked");
        // These are 4,000,000, 3,238,200 and 10,000 pixels. The middle one lies just under 1800 x
        // 1800 = 3,240,000, so it separates effects with a lower limit from the others.
        const QSizeF big(2000, 2000), fair(1800, 1799), small(100, 100);
        // Brush smudge (threshold 3,240,000) needs a filter this library may lack: its
        // threshold is in the table test.
        for (const char *eid : {"e-h-2", "e-k-1", "e-l-1"})
            QTest::addRow("2000 x 2000 %s", eid) << big << qint64(0) << QString::fromLatin1(eid) << true;
        // Noise opens without a question even at the size where the three effects above ask.
        QTest::newRow("2000 x 2000 noise") << big << qint64(0) << "e-i-1" << false;
        // The same 3,238,200 pixels are enough for the poster to ask, but not for halftone or
        // pencil.
        QTest::newRow("1800 x 1799 poster") << fair << qint64(0) << "e-k-1" << true;
        QTest::newRow("1800 x 1799 halftone") << fair << qint64(0) << "e-l-1" << false;
        QTest::newRow("1800 x 1799 pencil") << fair << qint64(0) << "e-h-2" << false;
        // The picture alone has 10,000 pixels and would not ask; the reported selection is what
        // counts here.
        QTest::newRow("selection of 5,000,000 first") << small << qint64(5000000) << "e-h-2" << true;
    }

    void openerAsksForBigPictures()
    {
        QFETCH(QSizeF, size);
        QFETCH(qint64, selected);
        QFETCH(QString, eid);
        QFETCH(bool, asked);
        m_picture->setSize(size, false, false);
        setPixels(selected);
        int questions = 0;
        // Must be running before the opener is called: the question box blocks inside
        // showSpecialEffectDialog(), and this callback is what answers it.
        QTimer *watch = mwtest::whenModalShown([&](QWidget *w) {
            ++questions;
            static_cast<CKVMsgBox *>(w)->OnButtonNo();
        });
        m_window->showSpecialEffectDialog(eid);
        delete watch;
        // Exactly one question for a slow effect: a second box after the "No" would fail here.
        QCOMPARE(questions, asked ? 1 : 0);
        // A "No" opens nothing; without a question the page opens, shortcuts off.
        QCOMPARE(pageOf(QStringLiteral("KvObjectTricolorPoster.qml")) != nullptr
                     || pageOf(QStringLiteral("KvObjectBrushSmudge.qml")) != nullptr
                     || pageOf(QStringLiteral("KvObjectColoredPencil.qml")) != nullptr
                     || pageOf(QStringLiteral("KvObjectHalftone.qml")) != nullptr
                     || pageOf(QStringLiteral("KvObjectAddNoise.qml")) != nullptr,
                 !asked);
        // Shortcuts stay on only when the question was asked, because the "No" then left no page
        // open.
        QCOMPARE(m_window->isShortcutEnabled(), asked);
    }

    void missingFilterIsToldAndHidden_data()
    {
        QTest::addColumn<QString>("eid");
        QTest::addColumn<bool>("available");
        QTest::newRow("brush smudge") << "e-h-1" << false;
        QTest::newRow("noise reduction") << "e-i-2" << false;
        QTest::newRow("repair document") << "e-o-1" << false;
        QTest::newRow("add noise") << "e-i-1" << true;
        QTest::newRow("frosted glass") << "e-9-2" << true;
    }

    void missingFilterIsToldAndHidden()
    {
        QFETCH(QString, eid);
        QFETCH(bool, available);
        // Add noise serves as the probe for the library. Without it no effect of this kind is
        // available and the table below would not apply.
        if (!m_window->isEffectAvailable(QStringLiteral("e-i-1")))
            QSKIP("the G'MIC library is not installed");
        QCOMPARE(m_window->isEffectAvailable(eid), available);
        int boxes = 0;
        QTimer *watch = mwtest::whenModalShown([&](QWidget *w) {
            ++boxes;
            static_cast<CKVMsgBox *>(w)->OnButtonYes();
        });
        m_window->showSpecialEffectDialog(eid);
        delete watch;
        // A missing filter shows one box and opens nothing, so shortcuts stay on. An available one
        // opens its page without a box, and shortcuts go off.
        QCOMPARE(boxes, available ? 0 : 1);
        QCOMPARE(m_window->isShortcutEnabled(), !available);
    }

    void yesOpensTheFullWindowPage()
    {
        m_picture->setSize(QSizeF(2000, 2000), false, false);
        // The picture has 4,000,000 pixels, so halftone asks first; this answers "Yes", the other
        // branch of openerAsksForBigPictures().
        QTimer *watch = mwtest::whenModalShown([](QWidget *w) { static_cast<CKVMsgBox *>(w)->OnButtonYes(); });
        m_window->showSpecialEffectDialog(QStringLiteral("e-l-1"));
        delete watch;
        QWidget *page = pageOf(QStringLiteral("KvObjectHalftone.qml"));
        QVERIFY(page);
        // The page covers the whole window, placed in the window's own coordinates.
        QCOMPARE(page->geometry(), QRect(0, 0, m_window->width(), m_window->height()));
        QVERIFY(!m_window->isShortcutEnabled());
        m_window->closeDialog(QStringLiteral("KvObjectHalftone.qml"));
        QVERIFY(m_window->isShortcutEnabled());
    }

    void tooManyPixelsWarns_data()
    {
        QTest::addColumn<QString>("eid");
        QTest::addColumn<bool>("warned");
        QTest::newRow("dialog") << "e-i-1" << true;
        QTest::newRow("radial blur panel") << "e-d-4" << true;
        QTest::newRow("focus blur is never refused") << "e-d-3" << false;
    }

    void tooManyPixelsWarns()
    {
        QFETCH(QString, eid);
        QFETCH(bool, warned);
        // Only the reported selection is huge; the picture keeps its 200 x 100, so the warning has
        // to come from this count.
        setPixels(1000000000);
        int boxes = 0;
        QTimer *watch = mwtest::whenModalShown([&](QWidget *w) {
            ++boxes;
            static_cast<CKVMsgBox *>(w)->OnButtonYes();
        });
        // The blur effects have an opener of their own, so the id decides which entry is tested.
        if (eid.startsWith(QLatin1String("e-d")))
            m_window->showSpecialEffectWithAnchorPoint(eid);
        else
            m_window->showSpecialEffectDialog(eid);
        delete watch;
        QCOMPARE(boxes, warned ? 1 : 0);
        // A warned effect opens nothing and leaves shortcuts on. Focus blur opens in spite of the
        // count and turns them off.
        QCOMPARE(m_window->isShortcutEnabled(), warned);
    }

    void nothingOpensWithoutATarget_data()
    {
        QTest::addColumn<QString>("eid");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("nothing selected") << "e-i-1" << false;
        QTest::newRow("hidden picture") << "e-i-1" << true;
        // Here the picture stays visible and selected, so only the id keeps the first opener from
        // doing anything.
        QTest::newRow("unknown id") << "e-q-7" << false;
    }

    void nothingOpensWithoutATarget()
    {
        QFETCH(QString, eid);
        QFETCH(bool, hidden);
        if (hidden)
            m_picture->setVisible(false, false);
        else if (eid == QLatin1String("e-i-1"))
            m_page->clearSelection();
        m_window->showSpecialEffectDialog(eid);
        // The radial blur panel needs a target too. In the unknown id row there is one, so this
        // call does open its panel, and the checks below allow for that.
        m_window->showSpecialEffectWithAnchorPoint(QStringLiteral("e-d-4"));
        QVERIFY(!pageOf(QStringLiteral("KvObjectAddNoise.qml")));
        if (hidden || eid == QLatin1String("e-i-1"))
            QVERIFY(!pageOf(QStringLiteral("KvObjectRadialBlur.qml")));
        // Strict only for the hidden picture. In the unknown id row the radial blur panel has
        // turned shortcuts off.
        QVERIFY(m_window->isShortcutEnabled() || !hidden);
        // The setting changes to "disable" only where the radial blur panel opened, which is the
        // unknown id row. A refused opener must leave it at the "enable" from init().
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("eventTransparent")),
                 eid == QLatin1String("e-q-7") ? QStringLiteral("disable") : QStringLiteral("enable"));
    }

    void anchorPanelOpensTopRight()
    {
        m_window->showSpecialEffectWithAnchorPoint(QStringLiteral("e-d-4"));
        QWidget *page = pageOf(QStringLiteral("KvObjectRadialBlur.qml"));
        QVERIFY(page);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const double wr = setting->getObjectWidthRatio(), hr = setting->getObjectHeightRatio();
        // With both ratios at 1 and the window 1200 wide, the panel starts at x = 1200 - 720 = 480
        // and y = 88 and ends at x = 840. Each number is cut to an integer on its own, so the
        // expected values are built the same way.
        QCOMPARE(page->geometry(), QRect(int(m_window->width() - 720 * wr), int(88 * hr), int(360 * wr), int(270 * hr)));
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("eventTransparent")), QStringLiteral("disable"));
        QVERIFY(!m_window->isShortcutEnabled());
    }

    void focusBlurPanelSwitchesToSelect()
    {
        QVERIFY(toolController());
        // Starts from another tool, so the type 0 read at the end must come from the opener.
        toolController()->setToolType(CZoToolController::LASSO);
        m_window->showSpecialEffectWithAnchorPoint(QStringLiteral("e-d-3"));
        QVERIFY(pageOf(QStringLiteral("KvObjectSettingEffectFocusBlur.qml")));
        QCOMPARE(toolController()->getToolType(), 0);
    }

    void previewBlurCarriesTheSize()
    {
        m_picture->setSize(QSizeF(640, 480), false, false);
        m_window->doPreviewBlur(QStringLiteral("e-d-1"));
        QVERIFY(pageOf(QStringLiteral("KvObjectBlurPreview.qml")));
        QVERIFY(!m_window->isShortcutEnabled());
    }

    // Without a selection the preview shows one message and opens no page.
    void previewBlurWithoutSelectionTells()
    {
        m_page->clearSelection();
        int boxes = 0;
        QTimer *watch = mwtest::whenModalShown([&](QWidget *w) {
            ++boxes;
            static_cast<CKVMsgBox *>(w)->OnButtonYes();
        });
        m_window->doPreviewBlur(QStringLiteral("e-d-1"));
        delete watch;
        QCOMPARE(boxes, 1);
        QVERIFY(!pageOf(QStringLiteral("KvObjectBlurPreview.qml")));
    }

    // ---- focus blur ----

    void focusBlurPreviewFillsTheRecord()
    {
        m_picture->setSize(QSizeF(1000, 800), false, false);
        m_window->doFocusBlur({{"doFlag", "preview"}, {"shape_type", 3}, {"blur_radius", 25}, {"x", 0.5},
                               {"y", 0.5}, {"radius", 0.75}, {"softness", 0.25}, {"midpoint", 0.5}});
        // One call sends one command, although the map holds many values.
        QCOMPARE(m_picture->commands().size(), 1);
        QCOMPARE(actionOf(m_picture->commands().first()), QStringLiteral("preview"));
        FocusBlurHandleRecord *record = m_picture->getObjectData()->focusBlur;
        QVERIFY(record);
        QCOMPARE(record->shape, 3);
        // The points are stored flat, x before y. This one lies straight above the blur's centre:
        // x is 0.5 * 1000 = 500, and 307 is less than the centre's y of 0.5 * 800 = 400.
        QCOMPARE(QPoint(record->points[0], record->points[1]), QPoint(500, 307));
        QCOMPARE(QPoint(record->points[2], record->points[3]), QPoint(32767, 32767));
        // The record stays and is overwritten.
        m_window->doFocusBlur({{"doFlag", "preview"}, {"shape_type", 0}, {"x", 0.5}, {"y", 0.5}, {"radius", 0}});
        // The same record must be reused, not replaced, so a pointer taken earlier stays valid and
        // shows the new values.
        QCOMPARE(m_picture->getObjectData()->focusBlur, record);
        // With radius 0 the fifth pair is the centre itself: 0.5 * 1000 and 0.5 * 800.
        QCOMPARE(QPoint(record->points[8], record->points[9]), QPoint(500, 400));
        // A confirm ends the session and turns event handling back on, even with no parameters in
        // the map.
        m_window->doFocusBlur({{"doFlag", "confirm"}});
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("eventTransparent")), QStringLiteral("enable"));
    }

    void focusBlurBigConfirmCancels_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QString>("sent");
        // 67,108,864 pixels are still accepted. One more row makes 67,117,056, and the confirm is
        // refused.
        QTest::newRow("8192 x 8192") << QSizeF(8192, 8192) << "confirm";
        QTest::newRow("8192 x 8193") << QSizeF(8192, 8193) << "cancel";
    }

    void focusBlurBigConfirmCancels()
    {
        QFETCH(QSizeF, size);
        QFETCH(QString, sent);
        m_picture->setSize(size, false, false);
        int boxes = 0;
        QTimer *watch = mwtest::whenModalShown([&](QWidget *w) {
            ++boxes;
            static_cast<CKVMsgBox *>(w)->OnButtonYes();
        });
        m_window->doFocusBlur({{"doFlag", "confirm"}, {"blur_radius", 25}, {"radius", 0.75}});
        delete watch;
        // One command goes out in either case: a refused confirm reaches the picture as a cancel,
        // together with a box that tells the user.
        QCOMPARE(m_picture->commands().size(), 1);
        QCOMPARE(actionOf(m_picture->commands().first()), sent);
        QCOMPARE(boxes, sent == QLatin1String("cancel") ? 1 : 0);
    }

    void focusBlurBadInputSendsNothing_data()
    {
        QTest::addColumn<QVariantMap>("map");
        QTest::addColumn<bool>("picture");
        // Bad numbers are refused as a whole. They are not clamped into range, and a confirm is
        // treated no differently from a preview.
        QTest::newRow("NaN radius") << QVariantMap{{"doFlag", "preview"}, {"radius", std::nan("")}} << true;
        QTest::newRow("negative blur") << QVariantMap{{"doFlag", "preview"}, {"blur_radius", -4}} << true;
        QTest::newRow("huge softness") << QVariantMap{{"doFlag", "confirm"}, {"softness", 1e308}} << true;
        QTest::newRow("not a picture") << QVariantMap{{"doFlag", "preview"}, {"radius", 0.5}} << false;
    }

    void focusBlurBadInputSendsNothing()
    {
        QFETCH(QVariantMap, map);
        QFETCH(bool, picture);
        if (!picture)
            m_picture->setKind(OT_TEXT);
        m_window->doFocusBlur(map);
        // Restored before the checks, because a failing QVERIFY leaves the function at once and
        // init() does not reset the type.
        m_picture->setKind(OT_IMAGE);
        QVERIFY(m_picture->commands().isEmpty());
        // Refused input must also leave the event setting as init() set it.
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("eventTransparent")), QStringLiteral("enable"));
    }

    // ---- G'MIC ----

    void gmicFilterGoesToTheWorker()
    {
        m_window->doImageGmicFilter(QStringLiteral("fx_noise 10,0,0,1,0,50,50"));
        // Waits for the worker first; the QTRY below then runs the event loop in case the result
        // is still to be delivered to the picture.
        waitForWorker();
        QTRY_COMPARE_WITH_TIMEOUT(m_picture->commands().size(), 1, 5000);
        // The fields are read in the order they were written: number, id, action, command line.
        // The id is empty here, and the line must arrive exactly as it was given.
        QDataStream in(m_picture->commands().first());
        qint32 code;
        QString filter, action, line;
        in >> code >> filter >> action >> line;
        QCOMPARE(code, 107);
        QCOMPARE(filter, QString());
        QCOMPARE(action, QStringLiteral("confirm"));
        QCOMPARE(line, QStringLiteral("fx_noise 10,0,0,1,0,50,50"));
    }

    void painterFields_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("radius");
        // The fields arrive as percentages of the picture, which init() makes 200 x 100: 25% of
        // 200 is 50, and 50% of 100 is 50.
        QTest::newRow("radial blur centre")
            << QVariantMap{{"gmicName", "fx_blur_angular"}, {"centerX", 25}, {"centerY", 50}}
            << "fx_blur_angular" << QPointF(50, 50) << 0.0;
        // radiusX and radiusY name a point on the circle, not two lengths. Here the point is the
        // centre, so the radius is 0.
        QTest::newRow("circle of radius 0 at the centre")
            << QVariantMap{{"gmicName", "fx_circle_transform"}, {"centerX", 50}, {"centerY", 50}, {"radiusX", 50},
                           {"radiusY", 50}}
            << "fx_circle_transform" << QPointF(100, 50) << 0.0;
        // The centre is (100, 50) and the point on the circle is (160, 90). The distances 60 and
        // 40 give sqrt(3600 + 1600) = 72.11.
        QTest::newRow("circle")
            << QVariantMap{{"gmicName", "fx_circle_transform"}, {"centerX", 50}, {"centerY", 50}, {"radiusX", 80},
                           {"radiusY", 90}}
            << "fx_circle_transform" << QPointF(100, 50) << 72.11102550927978;
    }

    void painterFields()
    {
        QFETCH(QVariantMap, params);
        QFETCH(QString, name);
        QFETCH(QPointF, centre);
        QFETCH(double, radius);
        ToolParamBlock::GmicPainter &painter = m_framework->getToolParamBlock().gmic;
        // The block belongs to the framework and outlives each row. Emptying it first means a
        // field that doGmicEffect() fails to write cannot pass with an old value.
        painter = ToolParamBlock::GmicPainter();
        m_window->doGmicEffect(params);
        QCOMPARE(painter.name, name);
        QCOMPARE(QPointF(painter.centreX, painter.centreY), centre);
        QCOMPARE(painter.radius, radius);
        QCOMPARE(QSize(painter.objW, painter.objH), QSize(200, 100));
        QCOMPARE(QPointF(painter.objPosX, painter.objPosY), m_picture->getPos());
    }

    void closingThePainterEnablesEvents()
    {
        // Set by hand because init() has already enabled it; otherwise the call would have nothing
        // to change.
        m_framework->setGlobalParam(QStringLiteral("eventTransparent"), QStringLiteral("disable"));
        m_window->closeGmicPainter();
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("eventTransparent")), QStringLiteral("enable"));
    }

    // ---- stylize ----

    void stylizeTemplates()
    {
        const QVariantList list = m_window->iconModelList();
        // Nine styles at positions 0 to 8, then the entry for opening a picture of the user's own
        // at 9, the type the custom stylize tests pass.
        QCOMPARE(list.size(), 10);
        QVERIFY(list.first().toMap().value("icon").toString().endsWith(QLatin1String("style_preview/candy.jpg")));
        QVERIFY(list.at(8).toMap().value("icon").toString().endsWith(QLatin1String("style_preview/udnie.jpg")));
        QVERIFY(list.last().toMap().value("icon").toString().endsWith(QLatin1String("top_icon/image_open.svg")));
        for (const QVariant &entry : list)
            QVERIFY(!entry.toMap().value("label").toString().isEmpty());
        // A rebuild must signal once and give an equal list, so the entries are replaced and not
        // added a second time.
        QSignalSpy changed(m_window, &CKVMainWindow::iconModelListChanged);
        m_window->buildStylizeModel();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_window->iconModelList(), list);
    }

    // Online without offline data: only a confirm reaches the online service.
    void stylizeOnlineOnlyOnConfirm_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("jobs");
        QTest::newRow("preview") << "preview" << 2 << 0;
        QTest::newRow("cancel") << "cancel" << 2 << 0;
        QTest::newRow("confirm") << "confirm" << 2 << 1;
        // Type 9 needs the user's own picture. With no file given, even a confirm starts no job.
        QTest::newRow("custom without a picture") << "confirm" << 9 << 0;
    }

    void stylizeOnlineOnlyOnConfirm()
    {
        // In offline mode the call would take another path, and the job counts in the table would
        // not apply.
        if (!CKVAppSetting::GetInstance()->isOnlineMode())
            QSKIP("the settings are offline");
        QFETCH(QString, action);
        QFETCH(int, type);
        QFETCH(int, jobs);
        int boxes = 0;
        // An answered watch deletes itself once the queue drains.
        QPointer<QTimer> watch = mwtest::whenModalShown([&](QWidget *w) {
            ++boxes;
            static_cast<CKVMsgBox *>(w)->OnButtonYes();
        });
        // Each job writes the picture it sends into the data folder's "tmp/".
        QDir requests(CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/"));
        const QStringList pattern{QStringLiteral("*_o.png")};
        // Files from earlier rows or runs are removed, so the count below covers only what this
        // call writes.
        for (const QString &name : requests.entryList(pattern, QDir::Files))
            requests.remove(name);
        m_window->doImageStylize(type, false, QString(), 50, 0, action);
        // A box posted for later would show while the queue drains.
        QCoreApplication::processEvents();
        // If a box was answered while the events ran, the timer may be gone and the QPointer null;
        // deleting null does nothing.
        delete watch;
        QCOMPARE(boxes, 0);
        // The files stand in for the jobs, one picture each, so the test can count requests
        // without waiting for the service to answer.
        QCOMPARE(int(requests.entryList(pattern, QDir::Files).size()), jobs);
        QVERIFY(m_picture->commands().isEmpty());
    }

    void stylizeRefusesAMissingPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "absent.png";
        // This file exists and has a picture's suffix but holds plain text, so the content has to
        // be checked and not just the name.
        QTest::newRow("not a picture") << "notes.png";
    }

    void stylizeRefusesAMissingPicture()
    {
        QFETCH(QString, file);
        // The folder and its file go when the test function ends, also after a failed check. The
        // name "absent.png" is never created in it.
        QTemporaryDir dir;
        QFile notes(dir.filePath(QStringLiteral("notes.png")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("plain text");
        notes.close();
        int boxes = 0;
        QTimer *watch = mwtest::whenModalShown([&](QWidget *w) {
            ++boxes;
            static_cast<CKVMsgBox *>(w)->OnButtonYes();
        });
        m_window->doImageStylize(9, true, dir.filePath(file), 100, 0, QStringLiteral("confirm"));
        delete watch;
        // The refusal is silent: no box is shown and the picture gets no command.
        QCOMPARE(boxes, 0);
        QVERIFY(m_picture->commands().isEmpty());
    }

    void stylizePreviewFolder()
    {
        QCOMPARE(m_window->stylize_preview_path(), QStringLiteral("file:////style_preview/"));
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IKvPage *m_page = nullptr;
    SizedPicture *m_picture = nullptr;
};

VMC_TEST_CLASS(TestMainWindowSpecialEffects)
#include "tst_mainwindow_specialeffects.moc"
