// Save → reopen → compare: every object kind of the object library and the
// framework, and an editing session of pictures, strokes, text,
// shapes, a group and an adjustment layer around an applied effect, each step
// alone and all of them in a row. What comes back (each object's record and
// the page's pixels) equals what was saved.

#include "TestMain.h"
#include "TestFixtures.h"

#include "ObjectTestKind.h"

#include <kvobjects/kvobjects.h>

#include <framework/FramedRecord.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>
#include <kvobjects/ImageObject.h>
#include <kvpainter/IKvPaintTarget.h>
#include <qimageex/QImageEx.h>

#include <QDataStream>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtTest>

#include <functional>
#include <memory>

namespace roundtriptest {

using KindCreator = std::function<CKVRootObject *(int kind, bool isNew, IKvPage *page)>;

// Wraps a three-argument create function as a KindCreator. The function is a template argument, so
// the returned lambda captures nothing. It passes 0 as the first argument and drops the page, so a
// kind whose create function needs the page gets a row with its own lambda, as the image does.
template <CKVRootObject *(*Entry)(int, int, bool)>
KindCreator library()
{
    return [](int kind, bool isNew, IKvPage *) { return Entry(0, kind, isNew); };
}

// Every kind the object library and the framework make, as the program's
// factory makes them (the star for the vector shape).
const QVector<QPair<int, KindCreator>> &kinds()
{
    // Built on the first call and kept for the whole run; its order is also the order of the test
    // rows in everyObjectKindComesBack. Two rows differ from the rest: the fire one ignores kind
    // and isNew and passes -1 and false each time, and the shape one passes 13 as an extra
    // argument.
    static const QVector<QPair<int, KindCreator>> table{
        {OT_IMAGE, [](int kind, bool isNew, IKvPage *page) { return createObject_image(0, kind, isNew, page); }},
        {OT_TEXT, library<createObject_text>()},
        {OT_EFFECTLAYER, library<createObject_EffectLayer>()},
        {OT_GROUP, library<createObject_group>()},
        {OT_SCRIBBLE, library<createObject_scribble>()},
        {OT_BASE_SCRIBBLE, library<createObject_basescribble>()},
        {OT_STAMP_SCRIBBLE, library<createObject_scribblestamp>()},
        {OT_SMART_PEN, library<createObject_smartpen>()},
        {OT_LINE, library<createObject_line>()},
        {OT_SIMPLE_LINE, library<createObject_simpleline>()},
        {OT_ARROW_LINE, library<createObject_arrowline>()},
        {OT_MATH_TOOL, library<createObject_mathTool>()},
        {OT_MATH_FUNCTION, library<createObject_mathFunction>()},
        {OT_FIRE, [](int, bool, IKvPage *) { return createObject_fire(0, -1, false); }},
        {OT_CANDLE, library<createObject_candle>()},
        {OT_FREE_PAINT, library<createObject_freepaint>()},
        {OT_CHEMICAL_FORMULA, library<createObject_chemicalFormula>()},
        {OT_CHEMICAL, library<createObject_chemical>()},
        {OT_ART_TEXT, library<createObject_arttext>()},
        {OT_MATH, library<createObject_math>()},
        {OT_ANIMATED_IMAGE, library<createObject_animatedImage>()},
        {OT_BUBBLE, library<createObject_vptalkthinkchart>()},
        {OT_VP_LIST, library<createObject_vplist>()},
        {OT_VP_VARIABLE, library<createObject_vpparameter>()},
        {OT_VP_TIMER, library<createObject_vptimer>()},
        {OT_SOUND, library<createObject_soundObject>()},
        {OT_VIDEO, library<createObject_videoObject>()},
        {OT_SVG, library<createObject_kvsvgobj>()},
        {OT_BEZIER_PEN, library<createObject_bezierpen>()},
        {OT_SVG_SHAPE, [](int kind, bool isNew, IKvPage *) { return createObject_shape(0, kind, 13, isNew); }},
    };
    return table;
}

// Looks the type up from the top of the table and forwards the remaining arguments to the row that
// matches. A type without a row gives null, which the callers check before they use the object.
CKVRootObject *makeKind(int type, int kind, bool isNew, IKvPage *page)
{
    for (const auto &row : kinds()) {
        if (row.first == type)
            return row.second(kind, isNew, page);
    }
    return nullptr;
}

// The framework with a factory of every kind above.
class KindsFixture : public fwtest::FrameworkFixture
{
public:
    // Installs both factories while the fixture is being built, before a test asks for its first
    // document. The lambdas capture nothing, so they do not depend on the lifetime of the fixture
    // object.
    KindsFixture()
    {
        // The kind arrives unsigned and is turned back into a signed number: the -1 that the tests
        // pass travels as 4294967295 and reaches the create function as -1 again.
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) {
            return makeKind(type, int(kind), isNew, page);
        };
        // This factory has no isNew argument and passes false to the table, while the tests create
        // their own objects with true.
        callback.streamCreator = [](int type, unsigned kind, IKvPage *page) {
            return makeKind(type, int(kind), false, page);
        };
    }
};

// An image-effect command as the effect dialogs send it.
QByteArray effectCommand(qint32 code, const QString &id, const QString &action, qint32 value)
{
    // The order and the widths of the fields are the format of the command: a 32-bit code, two
    // strings and a 32-bit value. Taking qint32 parameters keeps a caller's plain int from
    // changing the layout.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << code << id << action << value;
    return bytes;
}

// A small photo: gradients and sharp edges, so a blur shows everywhere.
QImage photo(int w, int h)
{
    // For 160 x 120, red runs from 0 to 253 (159 * 255 / 160) and green from 0 to 252. Blue is a
    // chequerboard of 6-pixel cells: at (6, 0) the sum of the cell numbers is 1, giving 255, and
    // at (6, 6) it is 2, giving 0.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, ((x / 6 + y / 6) % 2) * 255, 255));
    return image;
}

// QImage compares formats as well as pixels, so two pictures that look alike but are stored
// differently would count as unequal. Bringing both sides to one format leaves only the pixels to
// decide.
QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Sends a left-button drag of the creation tools to an object that is still being made.
void creationDrag(CKVRootObject *obj, const QPointF &to)
{
    // The target point is in item coordinates. An object without a graphics item or outside a
    // scene gets no events, and the function returns without a word, so the object then stays as
    // it was.
    QGraphicsItem *item = obj->GetGraphicsItemPtr();
    QGraphicsScene *scene = item ? item->scene() : nullptr;
    if (!scene)
        return;
    // The scene position is worked out anew for each event, so an item that moves during the drag
    // still gets a scene point that matches its item point.
    const auto send = [&](QEvent::Type type, const QPointF &at) {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        // Qt reports in buttons() what is still held after the event, so the release carries no
        // button there, while button() names the left one in all four events.
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        event.setPos(at);
        event.setScenePos(item->mapToScene(at));
        event.setButtonDownPos(Qt::LeftButton, QPointF(0, 0));
        event.setButtonDownScenePos(Qt::LeftButton, item->mapToScene(QPointF(0, 0)));
        scene->sendEvent(item, &event);
    };
    // One move at half the way comes before the move to the end. For a drag to (120, 80) the
    // events lie at (0, 0), (60, 40), (120, 80) and again (120, 80).
    send(QEvent::GraphicsSceneMousePress, QPointF(0, 0));
    send(QEvent::GraphicsSceneMouseMove, to / 2);
    send(QEvent::GraphicsSceneMouseMove, to);
    send(QEvent::GraphicsSceneMouseRelease, to);
}

// The objects of a session, by the names the steps give them.
struct Session
{
    // Plain pointers that nothing here deletes. They belong to the document of the session, so a
    // test takes the records, pixels and positions it wants to compare before saveAndReopen closes
    // that document.
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;
    CImageObject *paintLayer = nullptr;
    CKVRootObject *picture = nullptr;
    CKVRootObject *text = nullptr;
    QList<CKVRootObject *> stars;
};

} // namespace roundtriptest

using namespace roundtriptest;

class TestKvRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and again before every data row, so each row
    // starts with a fixture and a folder of its own. The fixture is made first, with its factories
    // in place, and only then is the framework fetched.
    void init()
    {
        m_fixture = std::make_unique<KindsFixture>();
        m_framework = GetFramework();
        m_folder = std::make_unique<vmctest::TempFolder>();
    }

    // Undoes init after every row, whether it passed or failed. The folder goes last, so it still
    // exists while the fixture is torn down.
    void cleanup()
    {
        m_fixture.reset();
        m_framework = nullptr;
        m_folder.reset();
    }

    // The session that lost its blur, step by step, and each step alone
    // before the blur: the blurred picture comes back after Save As and
    // reopening, with the rest of the page.
    void appliedEffectSurvives_data()
    {
        QTest::addColumn<QStringList>("steps");
        // The order matters in the full row: redo needs the undo before it, group needs the stars,
        // show needs the hide, and everything that touches the picture comes after the step that
        // makes it.
        const QStringList all{QStringLiteral("stroke"),  QStringLiteral("erase"),   QStringLiteral("undo"),
                              QStringLiteral("redo"),    QStringLiteral("text"),    QStringLiteral("picture"),
                              QStringLiteral("resize"),  QStringLiteral("move"),    QStringLiteral("stars"),
                              QStringLiteral("group"),   QStringLiteral("hide"),    QStringLiteral("show"),
                              QStringLiteral("curve"),   QStringLiteral("select"),  QStringLiteral("filters"),
                              QStringLiteral("preview")};
        QTest::newRow("the whole session") << all;
        for (const QString &step : all) {
            // These two are part of every short row anyway, first and last, so rows of their own
            // would add nothing. That leaves 14 short rows beside the full one.
            if (step == QLatin1String("picture") || step == QLatin1String("select"))
                continue;
            // Each short row brings along just the steps its own step depends on. For redo the
            // list becomes picture, stroke, undo, redo, select.
            QStringList alone{QStringLiteral("picture")};
            if (step == QLatin1String("undo") || step == QLatin1String("redo"))
                alone << QStringLiteral("stroke");
            if (step == QLatin1String("redo"))
                alone << QStringLiteral("undo");
            if (step == QLatin1String("group"))
                alone << QStringLiteral("stars");
            if (step == QLatin1String("show"))
                alone << QStringLiteral("hide");
            alone << step << QStringLiteral("select");
            QTest::addRow("%s alone", qPrintable(step)) << alone;
        }
    }

    void appliedEffectSurvives()
    {
        // Runs the steps, confirms the blur, takes the picture, the records and the page's pixels
        // as they are then, and compares them with the reopened document. A step that returns
        // false ends the row with the step's name in the message.
        QFETCH(QStringList, steps);
        Session s = newSession();
        for (const QString &step : steps)
            QVERIFY2(runStep(s, step), qPrintable(step));
        QVERIFY(s.picture);
        const QImage before = roundtriptest::argb(s.picture->getImage());
        // Effects → Gaussian blur 12, confirmed.
        QVERIFY(s.picture->SetSpecialProperty(
            SP_IMAGE_EFFECT, effectCommand(31, QStringLiteral("Image_Effect_gaussianblur"), QStringLiteral("confirm"), 12),
            true));
        const QImage blurred = roundtriptest::argb(s.picture->getImage());
        // Guards the rest of the test: if the effect changed nothing, the comparison after
        // reopening would also pass for a file that had lost it.
        QVERIFY(blurred != before);
        const QStringList records = recordsOf(s.page);
        const QImage page = s.page->renderImage(true, true);
        // The reopened page holds other objects, so the picture is found again by its place in the
        // list. Were it missing here, the index would be -1, value() would give null for it, and
        // the check after reopening would fail.
        const int place = s.page->getAllObjects().indexOf(s.picture);

        IDocument *reopened = saveAndReopen(s.doc, QStringLiteral("a.qwd"));
        QVERIFY(reopened);
        IKvPage *again = reopened->getCurrentPage();
        // The objects come back in their order.
        CKVRootObject *picture = again->getAllObjects().value(place);
        QVERIFY(picture && picture->GetType() == OT_IMAGE);
        // The picture is compared before the records and the whole page, so a lost blur shows up
        // as just that and not as a difference somewhere on the page.
        QCOMPARE(roundtriptest::argb(picture->getImage()), blurred);
        QCOMPARE(recordsOf(again), records);
        QCOMPARE(again->renderImage(true, true), page);
    }

    // Every kind comes back as it was saved.
    void everyObjectKindComesBack_data()
    {
        QTest::addColumn<int>("type");
        // The rows come from the factory table itself, so a kind added there is tested without a
        // change here. The row's name is the type number.
        for (const auto &row : kinds())
            QTest::addRow("%d", row.first) << row.first;
    }

    void everyObjectKindComesBack()
    {
        QFETCH(int, type);
        Session s = newSession();
        // Asks with kind -1 and as a new object, through the framework, so the factory of
        // KindsFixture is exercised too. A null answer skips the row and does not fail it.
        CKVRootObject *obj = m_framework->createObject(type, -1, true, s.page);
        if (!obj)
            QSKIP("the factory makes nothing of this kind here");
        // Kinds that are still being made after they were added get a drag to (120, 80), since an
        // unfinished object is not what a user would save.
        QVERIFY(s.page->addObject(obj, QPointF(40, 30), false, false));
        if (!obj->isCreateFinished())
            creationDrag(obj, QPointF(120, 80));
        // Texts are inserted with their words and formats, as the text tools do.
        if (type == OT_TEXT || type == OT_ART_TEXT)
            QVERIFY(obj->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Hello world")}}, true));
        const QStringList records = recordsOf(s.page);
        // The page must hold the paint layer and the new object; otherwise two nearly empty lists
        // could match and prove nothing.
        QVERIFY(records.size() >= 2);
        const QImage page = s.page->renderImage(true, true);

        IDocument *reopened = saveAndReopen(s.doc, QStringLiteral("kind.qwd"));
        QVERIFY(reopened);
        QCOMPARE(recordsOf(reopened->getCurrentPage()), records);
        QCOMPARE(reopened->getCurrentPage()->renderImage(true, true), page);
    }

private:
    // New 800 x 600 with its full-page paint layer, current, with its undo stack active.
    Session newSession()
    {
        // Prepares what runStep relies on: a current document, a page of known size, the active
        // undo stack and the layer the strokes go to.
        Session s;
        s.doc = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(s.doc);
        s.doc->setSize(QSizeF(800, 600));
        s.page = s.doc->getCurrentPage();
        s.page->setRect(QRectF(0, 0, 800, 600));
        // The undo and redo steps go through the shared CUndoRedo instance and not through the
        // page, so it has to be pointed at the stack of this page first.
        CUndoRedo::GetInstance()->setActiveStack(s.page->undoStack());
        // The layer is as large as the page and lies at its origin, and it starts out fully
        // transparent, so the page's pixels change only where a stroke paints.
        QImage blank(800, 600, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        s.paintLayer = dynamic_cast<CImageObject *>(m_framework->createImageObject(OT_IMAGE, blank, -1, true, s.page));
        if (s.paintLayer)
            s.page->addObject(s.paintLayer, QPointF(0, 0), false, false);
        return s;
    }

    // A stroke as the brush engine makes it: tiles backed up, painted, reported.
    static void stroke(CImageObject *target, const QColor &colour, QPainter::CompositionMode mode)
    {
        // Paints straight into the layer's own pixels. The target must not be null, and the
        // rectangles must lie inside its picture.
        QImage *pixels = target->paintTargetImage();
        KvStrokeRecord record;
        record.bounds = QRect(100, 100, 200, 40);
        // The backup has to be taken before painting, and copy() makes it independent of the
        // pixels changed below. The saved area, x 100 to 299 and y 100 to 139, encloses the
        // painted one, x 110 to 259 and y 110 to 121.
        record.before.append({record.bounds, pixels->copy(record.bounds)});
        {
            // The inner block ends the painter before the stroke is reported, so nobody reads the
            // picture while it is still being painted on. With CompositionMode_Clear the colour
            // plays no part: the pixels become transparent.
            QPainter painter(pixels);
            painter.setCompositionMode(mode);
            painter.fillRect(QRect(110, 110, 150, 12), colour);
        }
        target->paintTargetStrokeDone(std::move(record));
    }

    // Maps a step's name to the calls behind it. False means that the name is unknown or that an
    // object could not be made, added or grouped. Steps that use the picture or the paint layer
    // expect these to be there already.
    bool runStep(Session &s, const QString &step)
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        if (step == QLatin1String("stroke")) {
            stroke(s.paintLayer, Qt::blue, QPainter::CompositionMode_SourceOver);
        } else if (step == QLatin1String("erase")) {
            stroke(s.paintLayer, Qt::transparent, QPainter::CompositionMode_Clear);
        } else if (step == QLatin1String("undo")) {
            undo->undo();
        } else if (step == QLatin1String("redo")) {
            undo->redo();
        } else if (step == QLatin1String("text")) {
            s.text = m_framework->createObject(OT_TEXT, -1, true, s.page);
            if (!s.text || !s.page->addObject(s.text, QPointF(50, 400), false, true))
                return false;
            // The words are set once the text is on the page, in the same order as in
            // everyObjectKindComesBack.
            s.text->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Hello world")},
                                      {QStringLiteral("font_pointsize"), 48}},
                                     true);
        } else if (step == QLatin1String("picture")) {
            s.picture = m_framework->createImageObject(OT_IMAGE, photo(160, 120), -1, true, s.page);
            if (!s.picture || !s.page->addObject(s.picture, QPointF(300, 200), false, true))
                return false;
        } else if (step == QLatin1String("resize")) {
            // Goes from 160 x 120 to 240 x 180, a factor of 1.5 both ways, so the proportions
            // stay.
            s.picture->setSize(QSizeF(240, 180), true, true);
        } else if (step == QLatin1String("move")) {
            s.picture->translate(QPointF(-40, 25), true);
        } else if (step == QLatin1String("stars")) {
            // The stars start at x 500 and 580 and are dragged out by 60, so they stand side by
            // side. Both are kept in the session for the group step.
            for (int i = 0; i < 2; ++i) {
                CKVRootObject *star = m_framework->createObject(OT_SVG_SHAPE, -1, true, s.page);
                if (!star || !s.page->addObject(star, QPointF(500 + 80 * i, 60), false, true))
                    return false;
                if (!star->isCreateFinished())
                    creationDrag(star, QPointF(60, 60));
                s.stars << star;
            }
        } else if (step == QLatin1String("group")) {
            // The group is created empty; the stars move into it with the next call.
            CKVRootObject *group = s.page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
            if (!group || !s.page->moveObjectsInStack(group, nullptr, s.stars, true, QStringLiteral("IDS_COMMAND_GROUP"), true))
                return false;
        } else if (step == QLatin1String("hide")) {
            s.picture->setVisible(false, true);
        } else if (step == QLatin1String("show")) {
            s.picture->setVisible(true, true);
        } else if (step == QLatin1String("curve")) {
            CKVRootObject *layer = m_framework->createObject(OT_EFFECTLAYER, -1, true, nullptr);
            if (!layer)
                return false;
            // The parameters are set before the layer is added, so the page receives a layer whose
            // effect type is already known.
            layer->setOtherParams(QStringLiteral("effectlayer_params"), QStringLiteral("{\"effecttype\":1003}"));
            if (!s.page->addObject(layer, QPointF(0, 0), false, true))
                return false;
        } else if (step == QLatin1String("select")) {
            // Clearing first leaves the picture as the only selected object, whatever the steps
            // before had selected.
            s.page->clearSelection();
            s.page->selectObject(s.picture);
        } else if (step == QLatin1String("filters")) {
            // The filter list's thumbnails, and the original kept while it is open.
            QByteArray thumbnail;
            {
                QDataStream stream(&thumbnail, QIODevice::WriteOnly);
                stream << qint32(31) << true << 0.1 << 0.2 << qint32(40) << qint32(30) << qint32(2);
            }
            QImage out;
            // The thumbnail itself is not looked at. What counts is that asking for one leaves the
            // picture and its record fit to be saved.
            s.picture->getImageBySpecialProperty(out, 64, 64, true, SP_IMAGE_EFFECT, thumbnail);
            QByteArray keep;
            {
                QDataStream stream(&keep, QIODevice::WriteOnly);
                stream << qint32(18) << QStringLiteral("original_filters") << QStringLiteral("")
                       << QStringLiteral("filters");
            }
            s.picture->SetSpecialProperty(SP_IMAGE_EFFECT, keep, true);
        } else if (step == QLatin1String("preview")) {
            // The blur dialog shows a preview before its confirm.
            s.picture->SetSpecialProperty(
                SP_IMAGE_EFFECT,
                effectCommand(31, QStringLiteral("Image_Effect_gaussianblur"), QStringLiteral("preview"), 12), true);
        } else {
            return false;
        }
        return true;
    }

    // Each object's stored record, bottom to top.
    static QStringList recordsOf(IKvPage *page)
    {
        // Each entry is the type and the bytes in hexadecimal, such as 5:0aff for type 5 with the
        // bytes 0a and ff. As text, a failing comparison of two lists shows which object differs
        // and how.
        QStringList records;
        for (CKVRootObject *obj : page->getAllObjects())
            records << QString::number(obj->GetType()) + QLatin1Char(':')
                           + QString::fromLatin1(FramedRecordIO::objectBytes(obj).toHex());
        return records;
    }

    // Save As, close, open again: the reopened document, its pictures decoded.
    IDocument *saveAndReopen(IDocument *doc, const QString &name)
    {
        // Gives null if saving or loading fails, so the callers check the result before using it.
        // The document passed in is closed once it has been saved and must not be used after that.
        const QString path = m_folder->file(name);
        if (doc->save(path, 0, 0, false, false) != 1)
            return nullptr;
        // Closing before reopening makes sure that the comparison sees what the file holds, not
        // the document still in memory.
        m_framework->closeDocument(doc);
        IDocument *reopened = m_framework->newDocument(0, QString());
        int detail = -1;
        QImageEx preview;
        if (!reopened->load(path, true, false, detail, false, preview))
            return nullptr;
        // The document becomes the current one only after it has loaded completely.
        m_framework->setCurrentDocument(reopened);
        return reopened;
    }

    std::unique_ptr<KindsFixture> m_fixture;
    // Borrowed from GetFramework() for the length of one row; cleanup clears it together with the
    // fixture.
    IFramework *m_framework = nullptr;
    std::unique_ptr<vmctest::TempFolder> m_folder;
};

// The moc file is included below because a class with Q_OBJECT that is defined in a source file
// needs its generated code in the same translation unit.
VMC_TEST_CLASS(TestKvRoundTrip)
#include "tst_kvobjects_roundtrip.moc"
