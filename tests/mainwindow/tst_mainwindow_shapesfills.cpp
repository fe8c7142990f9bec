/*
 * Drives the main window's entry points for shape parameters, fills, opacity, shadows, stretching,
 * rotation and conversion to a picture, and reads the results back from the objects. For each test
 * init() opens a blank picture as a document, removes its objects and clears the undo stack, so
 * object lists and step counts start from nothing. Many tests add a shape, select it, note the
 * number of undo steps, call the window and compare both the property and the number of steps.
 * User settings and property defaults are not reset by init(), so tests that depend on them set
 * them first.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <kvobjects/KvObjectRegistry.h>

#include <QApplication>
#include <QDataStream>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>
#include <QUndoStack>
#include <QtTest>

namespace {

// Defaults are kept as serialized bytes, so the number is read back through a QDataStream. It fits
// only properties that start with a 32-bit integer, such as a width or a switch.
int defaultInt(int type, int id)
{
    QByteArray bytes = KvObjectRegistry::defaultProperty(type, id);
    QDataStream in(bytes);
    qint32 value = -12345;
    in >> value;
    return value;
}

// Reads the fill from the attributes the object reports, by loading the bytes under fill_data into
// a new value. The result is a snapshot: after a change or an undo it has to be taken again.
CPageBgProp fillOf(CKVRootObject *obj)
{
    QVariantMap attributes;
    obj->getAllAttributes(attributes);
    CPageBgProp fill;
    QDataStream in(attributes.value(QStringLiteral("fill_data")).toByteArray());
    fill.load(in);
    return fill;
}

// A picture kind that records the rotation merges asked of it.
class TurnedPicture : public CBaseObject
{
public:
    TurnedPicture()
    {
        setObjectType(OT_IMAGE);
        m_objRect = QRectF(0, 0, 20, 20);
        // The rectangle was set directly in the member, so the base has to be told before the
        // object is placed on a page.
        updateAfterObjRectChanged(this, true);
    }
    using CBaseObject::setActionProperty;
    // The using declaration above keeps the base's other overloads of this name visible, which
    // this override would otherwise hide.
    bool setActionProperty(int id, QDataStream *stream, int flag) override
    {
        // The two flags are read in the order in which the stream holds them. They start as true,
        // so the false values expected in rotationMerge() have to come from the stream.
        bool a = true, b = true;
        *stream >> a >> b;
        asked.append({id, flag, a, b});
        // Reports success without turning anything, so the test sees the request alone.
        return true;
    }
    struct Ask { int id, flag; bool a, b; };
    QList<Ask> asked;
};

} // namespace

// The shape panel's parameters and the fill, opacity and shadow entry points.
class TestMainWindowShapesFills : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The callback object is a member of the test class, so it lives until after
        // cleanupTestCase() has stopped the program that refers to it.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        // Serves as the document that init() opens for each test.
        QImage picture(200, 150, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        m_picture = m_folder.file(QStringLiteral("base.png"));
        QVERIFY(picture.save(m_picture, "PNG"));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        QCOMPARE(m_window->openDocumentImpl(m_picture, false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        // Opening the picture puts content on the page. It is removed so that tests can expect
        // exactly one object after adding a shape, and the undo stack is cleared so that this
        // removal is not a step.
        QVERIFY(m_page->removeObjects(m_page->getAllObjects(true), false));
        m_page->undoStack()->clear();
    }

    void cleanup()
    {
        // Closes the first document until none is left, as the indexes move up after each closing.
        // With no document open the loop does nothing, so a test may call this itself.
        while (m_window->documentCount() > 0) {
            // Marks the document as unchanged first, so that it is closed as one without edits.
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    void shapeIndexChoosesTool_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("operation"); // -1: unchanged
        QTest::addColumn<int>("kindDefault"); // -1: not checked
        QTest::addColumn<bool>("storesIndex");
        QTest::newRow("star") << 0 << 301 << 7 << true;
        QTest::newRow("simple line") << 1 << 202 << -1 << true;
        QTest::newRow("arrow line") << 2 << 203 << -1 << true;
        QTest::newRow("last kind") << 21 << 301 << 1 << true;
        // The only row that does not store its index: the operation becomes 106 and the index
        // keeps the 99 set beforehand.
        QTest::newRow("smart pen") << 20 << 106 << -1 << false;
        // An index outside the table is still stored, but the operation code stays as it was; the
        // same holds for -1.
        QTest::newRow("past the table") << 22 << -1 << -1 << true;
        QTest::newRow("negative") << -1 << -1 << -1 << true;
    }
    void shapeIndexChoosesTool()
    {
        QFETCH(int, index);
        QFETCH(int, operation);
        QFETCH(int, kindDefault);
        QFETCH(bool, storesIndex);
        // No row uses 99 as an index or 91 as an operation, so finding them afterwards means that
        // the call left them alone. The width of 12 is above the 10 that an arrow line enforces.
        m_window->setShapeAttribute({{QStringLiteral("index"), 99}, {QStringLiteral("pen_width"), 12}});
        m_framework->setOperationCode(91, true, 0);
        m_window->setShapeParam({{QStringLiteral("index"), index}});
        QCOMPARE(m_framework->getOperationCode(), operation < 0 ? 91 : operation);
        QCOMPARE(m_window->shapeAttribute().value(QStringLiteral("index")).toInt(), storesIndex ? index : 99);
        if (kindDefault >= 0)
            QCOMPARE(defaultInt(OT_MATH, 5002), kindDefault);
    }

    void arrowRaisesWidthOnce()
    {
        m_window->setShapeAttribute({{QStringLiteral("pen_width"), 3}});
        m_window->setShapeParam({{QStringLiteral("index"), 2}});
        // A width of 3 is raised to 10 by choosing the arrow line. The new width has to reach the
        // panel's attributes, the defaults of three object types and the user's record, or the
        // next line would be drawn with the old one.
        QCOMPARE(m_window->shapeAttribute().value(QStringLiteral("pen_width")).toInt(), 10);
        QCOMPARE(defaultInt(OT_MATH, 5007), 10);
        QCOMPARE(defaultInt(OT_SIMPLE_LINE, 103), 10);
        QCOMPARE(defaultInt(OT_LINE, 103), 10);
        QCOMPARE(m_window->userOperRecord().value(QStringLiteral("signparam")).toMap()
                     .value(QStringLiteral("pen_width")).toInt(), 10);
        // A wider pen is kept.
        m_window->setShapeParam({{QStringLiteral("pen_width"), 14}});
        m_window->setShapeParam({{QStringLiteral("index"), 2}});
        // 14 is already above 10, so choosing the arrow again changes nothing: 10 is a lower bound
        // and not a fixed width.
        QCOMPARE(m_window->shapeAttribute().value(QStringLiteral("pen_width")).toInt(), 14);
    }

    void polygonSelectionIndex()
    {
        m_window->setShapeParam({{QStringLiteral("index"), 16}});
        QCOMPARE(m_window->shapeAttribute().value(QStringLiteral("index")).toInt(), 16);
        // The index is stored as for other shapes, but this one does not switch to the operation
        // that the star and the last kind use.
        QVERIFY(m_framework->getOperationCode() != 301);
    }

    void fillColourSetsFillDefault_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<int>("fillOn");
        QTest::newRow("transparent") << QStringLiteral("transparent") << 0;
        QTest::newRow("red") << QStringLiteral("#ff0000") << 1;
        // Text that is no colour still switches the fill on, as only transparent switches it off.
        // The stored colour is then invalid, and two invalid colours compare as equal.
        QTest::newRow("no colour") << QStringLiteral("not a colour") << 1;
    }
    void fillColourSetsFillDefault()
    {
        QFETCH(QString, colour);
        QFETCH(int, fillOn);
        m_window->setShapeParam({{QStringLiteral("fill_color"), colour}});
        QCOMPARE(defaultInt(OT_MATH, 5009), fillOn);
        QCOMPARE(m_window->shapeAttribute().value(QStringLiteral("fill_color")).value<QColor>(), QColor(colour));
    }

    void newShapesTakeDefaults()
    {
        // Nothing is selected, so the values can only go into the defaults, from which the new
        // object has to pick them up.
        m_window->setShapeParam({{QStringLiteral("pen_color"), QStringLiteral("#00ff00")},
                                 {QStringLiteral("pen_width"), 7}});
        CKVRootObject *obj = m_framework->createObject(OT_MATH, 7, true, nullptr);
        QVERIFY(obj);
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        QCOMPARE(attributes.value(QStringLiteral("pen_color")).value<QColor>(), QColor(Qt::green));
        QCOMPARE(attributes.value(QStringLiteral("pen_width")).toInt(), 7);
        // The object was never put on a page, so the test has to release it itself.
        obj->Release();
    }

    void selectedShapeChangesInOneStep()
    {
        CKVRootObject *obj = addShape();
        m_page->selectObject(obj);
        // Counted after adding and selecting the shape, so that only the steps of the call under
        // test are compared.
        const int steps = m_page->undoStack()->count();
        m_window->setShapeParam({{QStringLiteral("pen_width"), 9}, {QStringLiteral("pen_color"), QStringLiteral("#0000ff")}});
        // Two properties are changed by one call and must make one step, so that a single undo
        // takes both back.
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        // Compared as plain text, so the order of the keys and the spacing matter. The numbers are
        // not the shape's size of 60 by 40.
        QCOMPARE(obj->getOtherParams(QStringLiteral("self_json")).toString(),
                 QStringLiteral("{\"width\":100,\"height\":200}"));
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        QCOMPARE(attributes.value(QStringLiteral("pen_width")).toInt(), 9);
        m_page->undoStack()->undo();
        obj->getAllAttributes(attributes);
        QVERIFY(attributes.value(QStringLiteral("pen_width")).toInt() != 9);
        // A read-back describes the selected shape.
        const QVariantMap shape = m_window->getShapeParam();
        QCOMPARE(shape.value(QStringLiteral("sign_init")).toBool(), false);
        QVERIFY(shape.value(QStringLiteral("penstyle")).toBool());
    }

    void fillTypes_data()
    {
        QTest::addColumn<bool>("isPage");
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("params");
        const QVariantMap colour{{QStringLiteral("color"), QStringLiteral("#ff0000")}, {QStringLiteral("alpha"), 255}};
        const QVariantMap gradient{{QStringLiteral("stops"), QStringLiteral("[{\"position\":0,\"color\":\"#ff0000\"},"
                                                                            "{\"position\":1,\"color\":\"#0000ff\"}]")},
                                   {QStringLiteral("type"), 0},
                                   {QStringLiteral("beginPos"), QStringLiteral("0,0")},
                                   {QStringLiteral("endPos"), QStringLiteral("1,1")}};
        // Each of the five fill types runs once for the page and once for the selected object,
        // which makes ten rows.
        for (bool isPage : {true, false}) {
            const char *where = isPage ? "page" : "object";
            QTest::addRow("%s none", where) << isPage << 0 << QVariantMap{};
            QTest::addRow("%s colour", where) << isPage << 1 << colour;
            QTest::addRow("%s gradient", where) << isPage << 2 << gradient;
            QTest::addRow("%s local picture", where) << isPage << 3 << QVariantMap();
            QTest::addRow("%s online picture", where) << isPage << 4 << QVariantMap();
        }
    }
    void fillTypes()
    {
        QFETCH(bool, isPage);
        QFETCH(int, type);
        QFETCH(QVariantMap, params);
        // The path is added here and not in the data rows, because smallPicture() writes the file
        // on first use.
        if (type >= 3)
            params.insert(QStringLiteral("image"), smallPicture());
        // The shape is selected in the page rows too, so these also show that isPage sends the
        // fill to the page even when an object is selected.
        CKVRootObject *obj = addShape();
        m_page->selectObject(obj);
        const int steps = m_page->undoStack()->count();
        m_window->setFillProperty(isPage, type, params);
        // One step is expected for each type, including type 0, which has no parameters.
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        const CPageBgProp fill = isPage ? m_page->getBackground() : fillOf(obj);
        QCOMPARE(fill.fillType(), type);
        if (type == 1)
            QCOMPARE(fill.color(), QColor(Qt::red));
        if (type == 2)
            QCOMPARE(fill.stops().size(), 2);
        // The picture must have been loaded from its path and kept at its own size of 8 by 8.
        if (type >= 3)
            QCOMPARE(fill.image().size(), QSize(8, 8));
    }

    void previewThenConfirmIsOneStep()
    {
        CKVRootObject *obj = addShape();
        m_page->selectObject(obj);
        const int before = fillOf(obj).fillType();
        const int steps = m_page->undoStack()->count();
        // The confirm carries the same colour that the previews have already put on the shape. It
        // must still make a step, so the window cannot simply compare the new colour with the
        // present one.
        for (const char *action : {"preview", "preview", "confirm"})
            m_window->setFillProperty(false, 1, {{QStringLiteral("color"), QStringLiteral("#123456")},
                                                 {QStringLiteral("action"), QString::fromLatin1(action)}});
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        QCOMPARE(fillOf(obj).color(), QColor(0x12, 0x34, 0x56));
        m_page->undoStack()->undo();
        // Undo has to lead back to the fill from before the first preview, not to the previewed
        // colour.
        QCOMPARE(fillOf(obj).fillType(), before);
    }

    void fillPictureSizeLimit_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("accepted");
        // 1024 is the largest side accepted, and each side is checked on its own: one pixel more
        // in width or in height is enough to refuse the picture.
        QTest::newRow("1024 x 1024") << QSize(1024, 1024) << true;
        QTest::newRow("1025 x 1024") << QSize(1025, 1024) << false;
        QTest::newRow("1024 x 1025") << QSize(1024, 1025) << false;
    }
    void fillPictureSizeLimit()
    {
        QFETCH(QSize, size);
        QFETCH(bool, accepted);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString path = m_folder.file(QStringLiteral("big.png"));
        QVERIFY(picture.save(path));
        const int steps = m_page->undoStack()->count();
        // The record starts with an empty path, so the last check can tell whether the path was
        // written. A refused picture must leave both the undo stack and the record untouched.
        m_window->setUserOperRecord({{QStringLiteral("signparam"), QVariantMap{{QStringLiteral("image"), QString()}}}});
        m_window->setFillProperty(true, 3, {{QStringLiteral("image"), path}});
        QCOMPARE(m_page->undoStack()->count(), accepted ? steps + 1 : steps);
        QCOMPARE(m_window->userOperRecord().value(QStringLiteral("signparam")).toMap()
                     .value(QStringLiteral("image")).toString(),
                 accepted ? path : QString());
    }

    void unreadablePictureIsNotRefused()
    {
        // Only the path is formed; no file of this name is written.
        const QString path = m_folder.file(QStringLiteral("missing.png"));
        m_window->setFillProperty(true, 3, {{QStringLiteral("image"), path}});
        QCOMPARE(m_page->getBackground().fillType(), 3);
        QCOMPARE(m_page->getBackground().imagePath(), path);
        // With no picture to measure, the size limit does not apply. The fill keeps its type and
        // path and has a null image.
        QVERIFY(m_page->getBackground().image().isNull());
    }

    void singleAlphaFollowsBucket_data()
    {
        // In the type column -1 means that nothing may change; in the alpha column it means that
        // the alpha is not compared and that 100 is sent.
        QTest::addColumn<QVariantMap>("bucket");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("alpha");
        // Without a remembered bucket the fill becomes a colour with the alpha sent, here 100.
        QTest::newRow("no bucket") << QVariantMap() << 1 << 100;
        QTest::newRow("colour") << QVariantMap{{QStringLiteral("fill_type"), 1}} << 1 << 60;
        QTest::newRow("transparent") << QVariantMap{{QStringLiteral("fill_type"), 0}} << 0 << -1;
        // A gradient has no single alpha to set, so the call changes nothing and adds no step.
        QTest::newRow("gradient") << QVariantMap{{QStringLiteral("fill_type"), 2}} << -1 << -1;
    }
    void singleAlphaFollowsBucket()
    {
        QFETCH(QVariantMap, bucket);
        QFETCH(int, type);
        QFETCH(int, alpha);
        // The record is filled before the call because the window takes the kind of fill from it
        // and not from the selected shape.
        m_window->setUserOperRecord({{QStringLiteral("bucketparam"), bucket}});
        CKVRootObject *obj = addShape();
        m_page->selectObject(obj);
        const int steps = m_page->undoStack()->count();
        // A new shape takes the last fill used; each row asks for another one,
        // so that the change is a step of its own.
        m_window->doUpdateSingleAlpha(alpha >= 0 ? alpha : 100);
        QCOMPARE(m_page->undoStack()->count(), type < 0 ? steps : steps + 1);
        if (type >= 0)
            QCOMPARE(fillOf(obj).fillType(), type);
        if (alpha >= 0)
            QCOMPARE(fillOf(obj).color().alpha(), alpha);
    }

    void opacityFollowsAction()
    {
        CKVRootObject *obj = addShape();
        m_page->selectObject(obj);
        const int steps = m_page->undoStack()->count();
        // A preview must not leave a step behind; only the confirm below does.
        m_window->setOpacity(40, QStringLiteral("preview"));
        QCOMPARE(m_page->undoStack()->count(), steps);
        m_window->setOpacity(50, QStringLiteral("confirm"));
        QCOMPARE(m_page->undoStack()->count(), steps + 1);
        QCOMPARE(obj->getOpacityEx(), 50);
        m_page->clearSelection();
        m_window->setOpacity(10, QStringLiteral("confirm")); // nothing selected
        // The selection was cleared before the last call, so the shape keeps 50 and not 10.
        QCOMPARE(obj->getOpacityEx(), 50);
    }

    void shadowMergeAndSwitch()
    {
        CKVRootObject *obj = addShape();
        obj->setOtherParams({{QStringLiteral("shadow_enable"), true}}, false);
        QSignalSpy switched(m_window, &CKVMainWindow::objectSwitched);
        QSignalSpy changed(m_window, &CKVMainWindow::updateShadowAttribute);
        m_window->refreshShadowState(obj);
        // The expected switch is false only if the object has exactly one extra parameter, which
        // would be the shadow_enable set above, and true if it has others beside it.
        QCOMPARE(switched.takeFirst().at(0).toBool(), obj->getOtherParams().size() != 1);
        m_window->setShadowAttribute({{QStringLiteral("shadow_color"), QStringLiteral("#80000000")},
                                      {QStringLiteral("shadow_offsetX"), 4}});
        // Forgets the signal from setting the colour and offset, so the counts below start at
        // zero.
        changed.clear();
        // An empty map changes nothing and must not emit the signal.
        m_window->setShadowAttribute({});
        QCOMPARE(changed.count(), 0);
        m_window->setShadowAttribute({{QStringLiteral("shadow_enable"), false}});
        QCOMPARE(changed.count(), 1);
        // The last call sent only the switch. The offset of 4 from the earlier call is still
        // there, so new values are merged into the old ones and do not replace the whole set.
        QCOMPARE(m_window->shadowAttribute().value(QStringLiteral("shadow_offsetX")).toInt(), 4);
        QCOMPARE(m_window->shadowAttribute().value(QStringLiteral("shadow_enable")).toBool(), false);
    }

    void blurImageMakesSoftSilhouette()
    {
        QImage image(100, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // An opaque square of 40 by 40 pixels, from 30 to 69 on both axes, leaves a clear margin
        // of 30 pixels for the blur to spread into.
        for (int y = 30; y < 70; ++y)
            for (int x = 30; x < 70; ++x)
                image.setPixel(x, y, qRgba(255, 0, 0, 255));
        CKVMainWindow::blurImage(image);
        QCOMPARE(image.format(), QImage::Format_ARGB32);
        QCOMPARE(qAlpha(image.pixel(2, 2)), 0);
        // Inside: the #333333 silhouette (the blur rounds a little).
        const QRgb inside = image.pixel(50, 50);
        QCOMPARE(qAlpha(inside), 255);
        // 0x33 is 51, so each channel may lie between 47 and 55. The red of the source must be
        // gone, with only its shape left.
        for (int channel : {qRed(inside), qGreen(inside), qBlue(inside)})
            QVERIFY2(qAbs(channel - 0x33) <= 4, qPrintable(QString::number(channel)));
        // The edge is soft: a few pixels outside the square are partly covered.
        QVERIFY(qAlpha(image.pixel(27, 50)) > 0);
        QVERIFY(qAlpha(image.pixel(27, 50)) < 255);
        QVERIFY(qAlpha(image.pixel(15, 50)) < 16);
        QImage null;
        // A null image has no pixels to work on and has to come back null.
        CKVMainWindow::blurImage(null);
        QVERIFY(null.isNull());
    }

    void fillSurvivesSaveAndReopen()
    {
        CKVRootObject *obj = addShape();
        obj->setOtherParams({{QStringLiteral("shadow_enable"), true}, {QStringLiteral("shadow_offsetX"), 5}}, false);
        m_page->selectObject(obj);
        m_window->setFillProperty(false, 1, {{QStringLiteral("color"), QStringLiteral("#00ff00")}});
        m_window->setFillProperty(true, 1, {{QStringLiteral("color"), QStringLiteral("#0000ff")}});
        const QString path = m_folder.file(QStringLiteral("filled.qwd"));
        QCOMPARE(m_window->documentAt(0)->save(path), 1);
        // Closes the document, so obj and m_page are no longer valid. What follows uses a page
        // fetched anew, and the framework's own call of cleanup() later closes the reopened
        // document.
        cleanup();
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        QCOMPARE(page->getBackground().color(), QColor(Qt::blue));
        // The shape is found by its type, as the old pointer cannot be used for the object read
        // from the file. Only one shape was drawn, so the match is unambiguous.
        CKVRootObject *read = nullptr;
        for (CKVRootObject *each : page->getAllObjects(true))
            if (each->GetType() == OT_MATH)
                read = each;
        QVERIFY(read);
        QCOMPARE(fillOf(read).color(), QColor(Qt::green));
        QCOMPARE(read->getOtherParams(QStringLiteral("shadow_offsetX")).toInt(), 5);
    }

    void stretchModeOfImages()
    {
        QImage picture(30, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *image = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        QVERIFY(m_page->addObject(image, QPointF(0, 0), false, false));
        CKVRootObject *shape = addShape();
        m_page->selectObject(shape);
        QVERIFY(!m_window->getStretchMode());
        m_window->setStretchMode(true, QStringLiteral("deform"));
        // Stretching does not apply to a drawn shape; the call is ignored.
        QVERIFY(!shape->getObjectData()->stretchMode);

        m_page->selectObject(image);
        // Points to the image's live data, so the changes below are seen by the window and the
        // window's by the test.
        CObjectData *data = image->getObjectData();
        m_window->setStretchMode(true);
        QVERIFY(m_window->getStretchMode());
        m_window->setStretchMode(false);
        QVERIFY(!m_window->getStretchMode());
        // Switched off with a tool: the handles come back, the flag and tool stay.
        data->stretchModeName.clear();
        m_window->setStretchMode(false, QStringLiteral("deform"));
        QVERIFY(data->stretchMode);
        QCOMPARE(data->transformTool, QStringLiteral("deform"));
        // The name was cleared above, and an empty one is filled with FREE; further down KEEP
        // survives the same kind of call, so a name already set is not overwritten.
        QCOMPARE(data->stretchModeName, QStringLiteral("FREE"));
        // The chosen tool is kept for the framework as a whole as well as for this image.
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("transform_tool")), QStringLiteral("deform"));
        data->stretchModeName = QStringLiteral("KEEP");
        m_window->setStretchMode(true, QStringLiteral("vertical_stretch"));
        QCOMPARE(data->stretchModeName, QStringLiteral("KEEP"));
        QCOMPARE(data->transformTool, QStringLiteral("vertical_stretch"));
    }

    void warpToolsConvertAShapeFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("converted") << true;
        QTest::newRow("declined") << false;
    }

    // A pixel tool on a shape asks to convert it; yes gives a selected picture
    // in its place and lets the tool go on.
    void warpToolsConvertAShapeFirst()
    {
        QFETCH(bool, yes);
        CKVRootObject *obj = addShape();
        m_page->selectObject(obj);
        int boxes = 0;
        // checkAdjustPen() blocks while its modal box is open, so the answer has to come from a
        // timer that runs inside the box's own event loop. It must be started before the call.
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&boxes, yes]() {
            auto *box = qobject_cast<CKVMsgBox *>(QApplication::activeModalWidget());
            // The box may not be up yet at this tick; the timer simply tries again 10 ms later.
            if (!box)
                return;
            ++boxes;
            if (yes)
                box->OnButtonYes();
            else
                box->OnButtonNo();
        });
        answerer.start(10);
        const bool goesOn = m_window->checkAdjustPen();
        answerer.stop();
        // Exactly one question: neither answer may lead to a second box.
        QCOMPARE(boxes, 1);
        QCOMPARE(goesOn, yes);
        const QList<CKVRootObject *> now = m_page->getAllObjects(true);
        // The picture replaces the shape and is not added beside it. After a refusal the same
        // shape is still there and still selected.
        QCOMPARE(now.size(), 1);
        QCOMPARE(now.first()->GetType(), yes ? int(OT_IMAGE) : int(OT_MATH));
        QCOMPARE(m_page->getSelectedObjects().value(0), now.first());
    }

    void rasteriseKeepsUndo_data()
    {
        QTest::addColumn<bool>("autoSelect");
        QTest::newRow("menu") << false;
        QTest::newRow("auto select") << true;
    }
    void rasteriseKeepsUndo()
    {
        QFETCH(bool, autoSelect);
        CKVRootObject *obj = addShape();
        m_page->selectObject(obj);
        m_window->setFillProperty(false, 1, {{QStringLiteral("color"), QStringLiteral("#00ff00")}});
        // Drops the step made by the fill, so that the single step counted below is the
        // conversion.
        m_page->undoStack()->clear();
        QVERIFY(m_window->doMenuproConvertToImage(autoSelect));
        const QList<CKVRootObject *> after = m_page->getAllObjects(true);
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first()->GetType(), int(OT_IMAGE));
        QCOMPARE(m_page->getSelectedObjects().value(0), after.first());
        // A picture is not converted again.
        QVERIFY(!m_window->doMenuproConvertToImage(autoSelect));
        // Checked after the second, refused conversion, which must not have added a step.
        QCOMPARE(m_page->undoStack()->count(), 1);
        m_page->undoStack()->undo();
        const QList<CKVRootObject *> back = m_page->getAllObjects(true);
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first()->GetType(), int(OT_MATH));
        // The shape that undo brings back is taken from the page and not from obj, and it must
        // still have its green fill.
        QCOMPARE(fillOf(back.first()).color(), QColor(Qt::green));
    }

    void rotationMerge_data()
    {
        QTest::addColumn<double>("turn");
        QTest::addColumn<bool>("merged");
        QTest::newRow("360") << 360.0 << false;
        QTest::newRow("-360") << -360.0 << false;
        // Full turns and 0.004 degrees count as upright, while 0.01 is already a turn, so the
        // limit lies between these two values.
        QTest::newRow("0.004") << 0.004 << false;
        QTest::newRow("0.01") << 0.01 << true;
        QTest::newRow("45") << 45.0 << true;
    }
    void rotationMerge()
    {
        QFETCH(double, turn);
        QFETCH(bool, merged);
        auto *picture = new TurnedPicture;
        QVERIFY(m_page->addObject(picture, QPointF(10, 10), false, false));
        picture->setRotate(turn);
        m_page->selectObject(picture);
        m_window->doMergeRotationAttribute();
        QCOMPARE(picture->asked.size(), merged ? 1 : 0);
        if (merged) {
            QCOMPARE(picture->asked.first().id, 246);
            QCOMPARE(picture->asked.first().flag, 2);
            // The menu call passes both flags as false; the direct calls below pass true.
            QVERIFY(!picture->asked.first().a && !picture->asked.first().b);
        }
        // Only pictures qualify.
        QVERIFY(!m_window->mergeRotationAttribute(addShape(), true, true));
        // Holds in each row, also for 360 degrees. The check for a turn worth merging is therefore
        // made in doMergeRotationAttribute() and not in mergeRotationAttribute().
        QVERIFY(m_window->mergeRotationAttribute(picture, true, true));
    }

    void turnedPictureStandsUpright()
    {
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *image = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        QVERIFY(m_page->addObject(image, QPointF(50, 50), false, false));
        image->setRotate(90);
        QGraphicsItem *item = image->GetGraphicsItemPtr();
        // Taken in scene coordinates before the merge, because the item's own coordinates change
        // with the rotation and the size.
        const QPointF centre = item->mapToScene(image->getClientRect().center());
        m_page->selectObject(image);
        m_page->undoStack()->clear();
        m_window->doMergeRotationAttribute();
        QCOMPARE(image->getRotate(), 0.0);
        // A quarter turn of a 40 by 20 picture swaps its sides to 20 by 40, and the angle goes to
        // 0 so that the picture looks the same as before.
        QCOMPARE(image->getClientRect().size(), QSizeF(20, 40));
        const QPointF after = item->mapToScene(image->getClientRect().center());
        // The centre may move by less than a pixel on each axis, which leaves room for rounding.
        QVERIFY(qAbs(after.x() - centre.x()) < 1 && qAbs(after.y() - centre.y()) < 1);
        QCOMPARE(m_page->undoStack()->count(), 1);
        m_page->undoStack()->undo();
        // The one step has to restore the angle and the size together, otherwise the picture would
        // come back distorted.
        QCOMPARE(image->getRotate(), 90.0);
        QCOMPARE(image->getClientRect().size(), QSizeF(40, 20));
    }

    // A shape drawn from the shape panel is the one selected afterwards, so
    // the handles and the properties are the new shape's; the sign tool,
    // which goes on to the next shape, leaves the selection alone.
    void newShapeIsSelected_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("selected");
        QTest::newRow("shape panel under select") << int(CZoToolController::SELECT) << true;
        QTest::newRow("sign tool") << int(CZoToolController::SIGN) << false;
    }

    void newShapeIsSelected()
    {
        QFETCH(int, tool);
        QFETCH(bool, selected);
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *image = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        QVERIFY(m_page->addObject(image, QPointF(50, 50), false, false));
        // The image is selected first, so that the test can tell a selection that moved to the
        // shape from one that was left alone.
        m_page->selectObject(image);
        CKVRootObject *shape = addShape();
        CKVAppInstance::GetInstance()->getToolController()->setToolType(tool);
        m_window->shapeCreated(shape);
        // The lists are compared as a whole, so under the select tool the image must have left the
        // selection and the shape be alone in it.
        QCOMPARE(m_page->getSelectedObjects(), QList<CKVRootObject *>{selected ? shape : image});
    }

private:
    // Adds a shape of 60 by 40 at 20, 20 without selecting it. Callers that count undo steps take
    // their starting number after this call.
    CKVRootObject *addShape()
    {
        CKVRootObject *obj = m_framework->createObject(OT_MATH, 7, false, nullptr);
        obj->setSize(QSizeF(60, 40), false, false);
        m_page->addObject(obj, QPointF(20, 20), false, false);
        return obj;
    }

    // Writes the file only once; later rows find it in the folder and reuse it.
    QString smallPicture()
    {
        const QString path = m_folder.file(QStringLiteral("small.png"));
        if (!QFile::exists(path)) {
            QImage picture(8, 8, QImage::Format_ARGB32);
            picture.fill(Qt::yellow);
            picture.save(path);
        }
        return path;
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Belongs to the open document and is fetched again by init(), so it must not be kept across a
    // closing.
    IKvPage *m_page = nullptr;
    QString m_picture;
    // Shared by all tests of the run: base.png is reopened for each test, and big.png is
    // overwritten by each size row.
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowShapesFills)
#include "tst_mainwindow_shapesfills.moc"
