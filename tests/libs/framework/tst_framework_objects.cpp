/*
 * Tests the framework's base object class through a fake kind and two small subclasses defined
 * here. The simpler cases change an object through its setters and read it back; the table-driven
 * ones pair a _data() function with the case of the same name, which runs once per row. Where an
 * exact answer matters it is held against an independent reference: a plain QVariantMap beside
 * CObjectParams, Qt's own mapped shape beside the scene box, a second save beside the first. Fake
 * objects that join a scene or a parent item are made on the heap, since Qt gives the scene or
 * parent ownership of them.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QBuffer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QUuid>
#include <QtTest>

#include <cstring>

namespace {

// A kind that overrides some operations; its qualified root calls must answer
// what the base answers.
class NamedObject : public fwtest::FakeObject
{
public:
    NamedObject()
        : FakeObject(OT_WORD_CARD)
    {
        // Written straight into the stored field, so that the stored name and the overridden one
        // differ and a test can tell which of them answered.
        m_strObjName = QStringLiteral("base name");
    }
    QString getObjName() const override { return QStringLiteral("kind name"); }
    // Adds one operation and leaves the others to the base, so CD_COPY is still granted and
    // CD_PIXEL_EFFECTS still refused for this kind.
    bool canDo(int op) override { return op == CD_SETTINGS_PANEL || CKVRootObject::canDo(op); }
    // The qualified call skips virtual dispatch and reads the base's answer even though this class
    // overrides the method.
    QString rootName() const { return CKVRootObject::getObjName(); }
    // Returns the reference itself, so a test can compare addresses and see that no second list
    // exists.
    QList<int> &rootActions() { return CKVRootObject::supportedActions(); }
    QRectF objRect() const { return m_objRect; }
    void rootSetSize(const QSizeF &size) { CKVRootObject::setSize(size, false, false); }
    int pointCount() const { return m_pointList.size(); }
};

// A kind whose outline is a shape of its own: a region shape when asked, or
// an ellipse wider than its rectangle as the pen-stroked kinds draw.
class OutlinedObject : public fwtest::FakeObject
{
public:
    // Region gives the object a region shape and keeps the base's shape(); OwnShape replaces
    // shape() itself; ClientRect does neither.
    enum Outline { ClientRect, Region, OwnShape };

    OutlinedObject(const QRectF &rect, Outline outline)
        : FakeObject(OT_SCRIBBLE)
        , m_outline(outline)
    {
        // Qt requires this call before the bounding rectangle changes, or a scene's index would
        // keep the item under its old bounds. The update after the assignment then lets the base
        // follow the new rectangle.
        prepareGeometryChange();
        m_objRect = rect;
        updateAfterObjRectChanged(this, true);
        if (outline == Region) {
            m_pRegionShape = new QPainterPath;
            // The insets differ on all four sides: a 100 by 50 rectangle at the origin gives an
            // ellipse from (5, 3) to (93, 48). A box taken from the plain rectangle would
            // therefore be wrong at each edge.
            m_pRegionShape->addEllipse(rect.adjusted(5, 3, -7, -2));
        }
    }
    QPainterPath shape() const override
    {
        if (m_outline != OwnShape)
            return FakeObject::shape();
        QPainterPath path;
        // Reaches 4 units past each side, so a 100 by 50 rectangle gives a 108 by 58 outline
        // starting at (-4, -4).
        path.addEllipse(m_objRect.adjusted(-4, -4, 4, 4));
        return path;
    }

protected:
    // Has to agree with shape(): it turns false exactly when shape() returns the wider ellipse. If
    // it stayed true there, a box worked out from the rectangle would be 4 units short on each
    // side.
    bool shapeIsClientRect() const override { return m_outline != OwnShape; }

private:
    Outline m_outline;
};

// Gives the raw bits of a double so that two values can be compared exactly; QCOMPARE on doubles
// allows a small relative difference. memcpy is the well-defined way to read the bits, where a
// pointer cast would break the aliasing rules.
quint64 bitsOf(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Builds the payload the property setters take: a QDataStream integer, four bytes with the highest
// first, so 12 becomes 00 00 00 0C.
QByteArray writeInt(qint32 value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

} // namespace

// CKVRootObject / CBaseObject: identity, stored state and the fixed base
// answers are real; what the base cannot do yet answers empty.
class FrameworkObjectTest : public QObject
{
    Q_OBJECT

private slots:
    void constructionDefaults()
    {
        // The third argument leaves the object unfinished, which the isCreateFinished() check
        // below confirms; the object made without it further down starts out finished, with
        // subtype 0.
        fwtest::FakeObject obj(OT_SCRIBBLE, 7, true);
        QCOMPARE(obj.GetType(), int(OT_SCRIBBLE));
        // 65536 is QGraphicsItem::UserType. Adding the kind to it keeps these items clear of the
        // type numbers Qt uses for its own items.
        QCOMPARE(obj.type(), 65536 + int(OT_SCRIBBLE));
        QCOMPARE(obj.GetSubType(), 7);
        QVERIFY(!obj.isCreateFinished());
        QCOMPARE(obj.getMyPen().color(), QColor(10, 10, 10));
        QCOMPARE(obj.getMyPenWidth(), 1);
        QCOMPARE(obj.getMyPen().style(), Qt::SolidLine);
        QCOMPARE(obj.getMyPen().capStyle(), Qt::RoundCap);
        QCOMPARE(obj.getMyPen().joinStyle(), Qt::RoundJoin);
        QVERIFY(obj.getClientRect().isEmpty());
        // The comparison covers order as well as content, so moving an entry in the base list
        // fails here too.
        QCOMPARE(obj.supportedActions(),
                 (QList<int>{SA_MOVE, SA_RESIZE, SA_ROTATE, SA_MIRROR, SA_STROKE_REPLAY,
                             SA_STROKE_COLOR, SA_MOTION}));
        QVERIFY(obj.flags().testFlag(QGraphicsItem::ItemIsSelectable));
        QVERIFY(obj.flags().testFlag(QGraphicsItem::ItemIsMovable));
        // Without this flag Qt does not report position changes to the item's itemChange().
        QVERIFY(obj.flags().testFlag(QGraphicsItem::ItemSendsGeometryChanges));
        QCOMPARE(obj.textInteractionFlags(), Qt::NoTextInteraction);
        QCOMPARE(obj.GetGraphicsItemPtr(), static_cast<QGraphicsItem *>(&obj));

        fwtest::FakeObject finished(OT_TEXT);
        QCOMPARE(finished.GetSubType(), 0);
        QVERIFY(finished.isCreateFinished());
    }

    void identityIsUniqueAndTextual()
    {
        fwtest::FakeObject a(OT_TEXT);
        fwtest::FakeObject b(OT_TEXT);
        QVERIFY(a.getObjId() > 0);
        // Relies on creation order: b was made after a, and ids grow.
        QVERIFY(b.getObjId() > a.getObjId());
        QCOMPARE(a.getObjectKey(), QString::number(a.getObjId()));
        QVERIFY(a.getObjectGUID() != b.getObjectGUID());
        const QRegularExpression guidForm(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
        QVERIFY(guidForm.match(a.getObjectGUID()).hasMatch());
        // A random identity as the standard reads it, written as it writes one.
        const QUuid made(a.getObjectGUID());
        // The version is the first digit of the third group and the variant sits in the top bits
        // of the fourth, so a GUID made of plain random digits would usually fail one of these two
        // checks.
        QCOMPARE(made.version(), QUuid::Random);
        QCOMPARE(made.variant(), QUuid::DCE);
        QCOMPARE(made.toString(QUuid::WithoutBraces), a.getObjectGUID());

        // Braces and capitals are accepted on input, but the stored form has neither. The text
        // after it is no GUID and leaves this one in place.
        a.setObjectGUID(QStringLiteral("{0A1B2C3D-0000-4000-8000-00000000ABCD}"));
        QCOMPARE(a.getObjectGUID(), QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abcd"));
        a.setObjectGUID(QStringLiteral("not a guid"));
        QCOMPARE(a.getObjectGUID(), QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abcd"));

        // An id already used by another object is taken without complaint, so uniqueness holds for
        // ids handed out at construction and not for ids set later. Zero is ignored, which is why
        // a still has b's id at the end.
        a.setObjId(b.getObjId());
        QCOMPARE(a.getObjId(), b.getObjId());
        a.setObjId(0);
        QCOMPARE(a.getObjId(), b.getObjId());
    }

    // A GUID given in any spelling is kept in one; a text naming none leaves it as it was.
    void identitySpelling_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("kept"); // empty: the identity stays
        QTest::newRow("kept spelling") << "0a1b2c3d-0000-4000-8000-00000000abcd"
                                       << "0a1b2c3d-0000-4000-8000-00000000abcd";
        QTest::newRow("capitals") << "0A1B2C3D-0000-4000-8000-00000000ABCD"
                                  << "0a1b2c3d-0000-4000-8000-00000000abcd";
        QTest::newRow("braces") << "{0a1b2c3d-0000-4000-8000-00000000abcd}"
                                << "0a1b2c3d-0000-4000-8000-00000000abcd";
        // Well formed, yet it identifies nothing, so it is treated like text that is no GUID at
        // all.
        QTest::newRow("null") << "00000000-0000-0000-0000-000000000000" << QString();
        QTest::newRow("null in braces") << "{00000000-0000-0000-0000-000000000000}" << QString();
        QTest::newRow("no hex digit") << "0a1b2c3d-0000-4000-8000-00000000abcg" << QString();
        // The neighbours of the digit and letter ranges, and a wide digit.
        QTest::newRow("slash") << "0a1b2c3d-0000-4000-8000-00000000abc/" << QString();
        QTest::newRow("colon") << "0a1b2c3d-0000-4000-8000-00000000abc:" << QString();
        QTest::newRow("backtick") << "0a1b2c3d-0000-4000-8000-00000000abc`" << QString();
        // U+FF10 counts as a digit in Unicode, so a check built on QChar::isDigit() would let it
        // through. Only the plain characters 0-9, a-f and A-F may pass.
        QTest::newRow("wide digit") << QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abc\uFF10") << QString();
        // Guards the null test from the other side: a single digit other than zero is enough to
        // make the GUID usable.
        QTest::newRow("null but one digit") << "00000000-0000-0000-0000-000000000001"
                                            << "00000000-0000-0000-0000-000000000001";
        // Still 36 characters with four dashes. Counting length and dashes would accept it; the
        // position of each dash has to be checked.
        QTest::newRow("dash misplaced") << "0a1b2c3d0-000-4000-8000-00000000abcd" << QString();
        QTest::newRow("too short") << "0a1b2c3d-0000-4000-8000-00000000abc" << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void identitySpelling()
    {
        QFETCH(QString, given);
        QFETCH(QString, kept);
        fwtest::FakeObject a(OT_TEXT);
        // Each object is born with its own GUID, so the value to fall back on must be read before
        // the setter runs.
        const QString before = a.getObjectGUID();
        a.setObjectGUID(given);
        QCOMPARE(a.getObjectGUID(), kept.isEmpty() ? before : kept);
    }

    void qualifiedRootCallsAnswerAsTheBase()
    {
        NamedObject obj;
        QCOMPARE(obj.getObjName(), QStringLiteral("kind name"));
        QCOMPARE(obj.rootName(), QStringLiteral("base name"));
        // The same address from both calls: the qualified one works on the object's own list and
        // not on a copy.
        QCOMPARE(&obj.rootActions(), &obj.supportedActions());
        QVERIFY(obj.canDo(CD_SETTINGS_PANEL));
        QVERIFY(obj.canDo(CD_COPY));
        QVERIFY(!obj.canDo(CD_PIXEL_EFFECTS));
        // Through a base pointer the call is virtual again and reaches the override, unlike the
        // qualified call in rootName().
        CKVRootObject *root = &obj;
        QCOMPARE(root->getObjName(), QStringLiteral("kind name"));
        obj.rootSetSize(QSizeF(12, 8));
        // A size set through the base puts the rectangle's corner at the origin.
        QCOMPARE(obj.objRect(), QRectF(0, 0, 12, 8));
    }

    // The handlers, paint routines and queries are called directly with null where an event,
    // painter, item or buffer would be. The void calls pass by simply returning; those with a
    // result must answer false, a null image or an empty text.
    void nullPointersAreAccepted()
    {
        fwtest::FakeObject obj(OT_TEXT);
        CKVRootObject *root = &obj;
        root->mousePressEvent(nullptr);
        root->mouseMoveEvent(nullptr);
        root->mouseReleaseEvent(nullptr);
        root->mouseDoubleClickEvent(nullptr);
        root->keyPressEvent(nullptr);
        root->keyReleaseEvent(nullptr);
        root->OnQPainterDraw(nullptr);
        root->paint(nullptr, nullptr, nullptr, nullptr);
        // The three-argument form is the one QGraphicsItem declares; the line above uses the
        // root's own form, which takes an extra pointer first.
        obj.paint(nullptr, nullptr, nullptr);
        root->setShowHandles(nullptr, false, false);
        root->updateAfterObjRectChanged(nullptr);
        QVERIFY(!root->addMaskObject(nullptr, false, false));
        // The cast gives the null a type, so that the overload taking a stream is the one called.
        QVERIFY(!root->setActionProperty(AP_SELECTION_REGION_STREAM, static_cast<QDataStream *>(nullptr), 0));
        QVERIFY(root->getImageByName(QStringLiteral("original_histogram"), nullptr, 0).isNull());
        QCOMPARE(root->getLocalDisplayInfo(QStringLiteral("typename"), nullptr), QString());
    }

    // The scene box of an object's outline answers exactly what the mapped
    // shape's bounding rectangle answers (the bounce at the page's edge moves
    // objects by it), for every transform an object takes on.
    void shapeSceneBoundsMatchTheMappedShape_data()
    {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("parentDegrees");
        QTest::addColumn<int>("outline");
        const QRectF box(0, 0, 100, 50);
        const int plain = OutlinedObject::ClientRect;
        QTest::newRow("in place") << box << QPointF(10, 20) << 0.0 << 1.0 << 0.0 << plain;
        QTest::newRow("at the origin") << box << QPointF(0, 0) << 0.0 << 1.0 << 0.0 << plain;
        // Values such as 100.3 and 10.1 have no exact binary form, so adding or multiplying in
        // another order than Qt does can change the last bit. Whole numbers would hide that.
        QTest::newRow("fractions") << QRectF(0, 0, 100.3, 50.7) << QPointF(10.1, -20.2) << 0.0 << 1.0
                                   << 0.0 << plain;
        QTest::newRow("turned 30") << box << QPointF(10.1, 20.2) << 30.0 << 1.0 << 0.0 << plain;
        QTest::newRow("turned 90") << box << QPointF(3, 4) << 90.0 << 1.0 << 0.0 << plain;
        QTest::newRow("turned 187.25") << QRectF(0, 0, 63.5, 17.25) << QPointF(-7.7, 0.3) << 187.25
                                       << 1.0 << 0.0 << plain;
        QTest::newRow("turned back") << box << QPointF(300, 200) << -45.0 << 1.0 << 0.0 << plain;
        QTest::newRow("scaled") << box << QPointF(1.5, 2.5) << 0.0 << 0.37 << 0.0 << plain;
        QTest::newRow("scaled and turned") << box << QPointF(1.5, 2.5) << 33.0 << 2.5 << 0.0 << plain;
        QTest::newRow("rectangle off the origin") << QRectF(-12.5, 3.25, 40, 60) << QPointF(9, 9)
                                                  << 71.0 << 1.0 << 0.0 << plain;
        // Both the object, by 12 degrees, and its parent, by 15, are turned, so the answer depends
        // on the whole chain of transforms and not just on the object's own.
        QTest::newRow("in a turned group") << box << QPointF(10, 20) << 12.0 << 1.0 << 15.0 << plain;
        QTest::newRow("region shape") << box << QPointF(10, 20) << 25.0 << 1.0 << 0.0
                                      << int(OutlinedObject::Region);
        QTest::newRow("outline of its own") << box << QPointF(10, 20) << 25.0 << 1.0 << 0.0
                                            << int(OutlinedObject::OwnShape);
        // An empty rectangle must still give what Qt gives for its shape, so a shortcut that skips
        // empty objects has to reproduce that answer.
        QTest::newRow("no size") << QRectF() << QPointF(10, 20) << 25.0 << 1.0 << 0.0 << plain;
    }
    void shapeSceneBoundsMatchTheMappedShape()
    {
        QFETCH(QRectF, rect);
        QFETCH(QPointF, pos);
        QFETCH(double, degrees);
        QFETCH(double, scale);
        QFETCH(double, parentDegrees);
        QFETCH(int, outline);
        QGraphicsScene scene;
        // Declared after the scene and so destroyed before it. The group then removes itself from
        // the scene; in the other order the scene would try to delete an object on the stack.
        QGraphicsRectItem group(0, 0, 10, 10);
        // The offset applies even in the rows where the parent is not turned, so a box worked out
        // in the parent's coordinates would not pass as a scene box.
        group.setPos(40.25, -3.5);
        group.setRotation(parentDegrees);
        scene.addItem(&group);
        auto *obj = new OutlinedObject(rect, OutlinedObject::Outline(outline));
        obj->setParentItem(&group);
        obj->setPos(pos);
        obj->setScale(scale);
        obj->setRotate(degrees);
        // The reference is Qt's general route: map the whole path to the scene, then take its
        // bounds. getShapeSceneBounds() may get there in another way but must end at the same
        // numbers.
        const QRectF expected = obj->mapToScene(obj->shape()).boundingRect();
        const QRectF found = obj->getShapeSceneBounds();
        // This comparison is tolerant and catches a plainly wrong box; the four below then demand
        // identical bits. right() and bottom() are sums of position and size, so they also cover
        // the width and height.
        QCOMPARE(found, expected);
        QCOMPARE(bitsOf(found.left()), bitsOf(expected.left()));
        QCOMPARE(bitsOf(found.top()), bitsOf(expected.top()));
        QCOMPARE(bitsOf(found.right()), bitsOf(expected.right()));
        QCOMPARE(bitsOf(found.bottom()), bitsOf(expected.bottom()));
        // Deleted while the group is still alive, so the object leaves its parent and the scene
        // cleanly before they go.
        delete obj;
    }

    void canDo_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("op");
        QTest::addColumn<bool>("expected");

        QTest::newRow("select") << int(OT_TEXT) << false << int(CD_SELECT) << true;
        QTest::newRow("arrange") << int(OT_TEXT) << false << int(CD_ARRANGE) << true;
        QTest::newRow("delete") << int(OT_TEXT) << false << int(CD_DELETE) << true;
        // The lock is what turns this answer round: the same kind and operation are allowed in the
        // row above.
        QTest::newRow("delete locked") << int(OT_TEXT) << true << int(CD_DELETE) << false;
        QTest::newRow("effects on text") << int(OT_TEXT) << false << int(CD_PIXEL_EFFECTS) << false;
        // Pixel effects depend on the kind: an image takes them, while the text object in the row
        // above does not.
        QTest::newRow("effects on image") << int(OT_IMAGE) << false << int(CD_PIXEL_EFFECTS) << true;
        QTest::newRow("warp on image") << int(OT_IMAGE) << false << int(CD_WARP) << true;
        QTest::newRow("playback") << int(OT_TEXT) << false << int(CD_PLAYBACK_RECORDING) << false;
        QTest::newRow("motion path") << int(OT_TEXT) << false << int(CD_MOTION_PATH) << false;
        QTest::newRow("to image") << int(OT_TEXT) << false << int(CD_CONVERT_TO_IMAGE) << true;
        QTest::newRow("inline text") << int(OT_TEXT) << false << int(CD_INLINE_TEXT_EDIT) << false;
        QTest::newRow("pronunciation") << int(OT_TEXT) << false << int(CD_PRONUNCIATION) << false;
        // An operation number the base does not know is refused, not granted by default.
        QTest::newRow("unknown") << int(OT_TEXT) << false << 12345 << false;
    }

    void canDo()
    {
        QFETCH(int, type);
        QFETCH(bool, locked);
        QFETCH(int, op);
        QFETCH(bool, expected);
        fwtest::FakeObject obj(type);
        obj.setLocked(locked, false, false);
        QCOMPARE(obj.canDo(op), expected);
    }

    void storedState()
    {
        fwtest::FakeObject obj(OT_TEXT);
        obj.setObjName(QStringLiteral("Text Object"));
        QCOMPARE(obj.getObjName(), QStringLiteral("Text Object"));
        obj.SetSubType(4);
        QCOMPARE(obj.GetSubType(), 4);

        obj.setOtherParams(QStringLiteral("object_name"), QStringLiteral("Layer 1"));
        // The map form merges into what is stored: "Layer 2" replaces "Layer 1" and obj_expand is
        // added, which leaves two entries.
        obj.setOtherParams({{QStringLiteral("obj_expand"), true},
                            {QStringLiteral("object_name"), QStringLiteral("Layer 2")}},
                           false);
        QCOMPARE(obj.getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("Layer 2"));
        QCOMPARE(obj.getOtherParams().size(), 2);
        QVERIFY(!obj.isClipMask());
        // isClipMask() follows this stored parameter; the test sets no separate flag.
        obj.setOtherParams(QLatin1String(OtherParam::ClipMaskEnable), true);
        QVERIFY(obj.isClipMask());

        obj.setTempValue(QStringLiteral("image_process_asyn"), true);
        QVERIFY(obj.getTempValue(QStringLiteral("image_process_asyn")).toBool());
        // A key that was not set answers an invalid QVariant, which callers can tell apart from a
        // stored false.
        QVERIFY(!obj.getTempValue(QStringLiteral("temp_img_data")).isValid());

        QCOMPARE(obj.getVPRotateType(), int(VP_ROTATE_ALL_AROUND));
        QCOMPARE(obj.getVPRotateDegree(), 90.0);
        QCOMPARE(obj.getVPResizeAlign(), QStringLiteral("center"));
        QVERIFY(!obj.isVPDraggable());
        obj.setVPRotateType(VP_ROTATE_NONE);
        // A type outside the known range is dropped and the value set just before stays. The
        // infinite degree below is treated the same way, so 45 remains, whereas the resize
        // alignment takes any text unchecked.
        obj.setVPRotateType(7);
        obj.setVPRotateDegree(45);
        obj.setVPRotateDegree(qInf());
        obj.setVPResizeAlign(QStringLiteral("anything is kept"));
        obj.setVPDraggable(true);
        QCOMPARE(obj.getVPRotateType(), int(VP_ROTATE_NONE));
        QCOMPARE(obj.getVPRotateDegree(), 45.0);
        QCOMPARE(obj.getVPResizeAlign(), QStringLiteral("anything is kept"));
        QVERIFY(obj.isVPDraggable());

        obj.setMotionJson(QStringLiteral("{}"), false);
        QCOMPARE(obj.getMotionJson(), QStringLiteral("{}"));

        QVERIFY(!obj.isLocked());
        obj.setLocked(true, false, false);
        // groupLocked() counts the object's own lock too, not just those of its parents.
        QVERIFY(obj.isLocked() && obj.groupLocked());
        QVERIFY(obj.isShowContent() && obj.groupShowContent());
        obj.setShowContent(false, false, false, true);
        QVERIFY(!obj.isShowContent() && !obj.groupShowContent());

        // The setters that follow each change one part of this pen: the colour turns red while the
        // width of 3 stays.
        obj.setMyPen(QPen(Qt::blue, 3), false);
        obj.setMyPenColor(Qt::red);
        obj.setMyPenWidth(0); // not a width
        QCOMPARE(obj.getMyPen().color(), QColor(Qt::red));
        QCOMPARE(obj.getMyPenWidth(), 3);

        obj.setAfterLoad(true);
        QVERIFY(obj.isAfterLoad());
        // Takes back the finished state this object had from construction, so the flag can go
        // either way.
        obj.onCreateFinished(false);
        QVERIFY(!obj.isCreateFinished());
        QCOMPARE(obj.undoStack(), CUndoRedo::GetInstance());
        // Compares addresses: both calls must return the same stored object, or changes made
        // through the reference would be lost.
        QCOMPARE(&obj.fillProperty(), &obj.fillProperty());
        QVERIFY(obj.getObjectData() != nullptr);
        QVERIFY(obj.isSupportProperty(SA_MOVE));
        QVERIFY(!obj.isSupportProperty(SA_PLUGIN_1));
        // The list is returned by reference and isSupportProperty() reads it, so an entry appended
        // here is supported at once.
        obj.supportedActions().append(SA_PLUGIN_1);
        QVERIFY(obj.isSupportProperty(SA_PLUGIN_1));
    }

    // A clone's marks set on a copy: the copy answers and records as a map with
    // them would, its original keeps its own, whether or not it was marked.
    void otherParamsCloneMarksOnACopy_data()
    {
        QTest::addColumn<QString>("key");
        // Decides whether the map being copied already has the mark. Both cases matter, because
        // the copy then either gains a key or hides an inherited one.
        QTest::addColumn<bool>("originalMarked");
        for (const char *key : {"vpcloneparent", "vpcloneorigin"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 on an original").arg(key))) << QString::fromLatin1(key) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1 on a clone").arg(key))) << QString::fromLatin1(key) << true;
        }
    }

    void otherParamsCloneMarksOnACopy()
    {
        QFETCH(QString, key);
        QFETCH(bool, originalMarked);
        // The marks sort between these keys: object_name, then vpcloneorigin and vpcloneparent,
        // then vpjson and zz. A mark simply tacked on at the end would therefore show up in the
        // streamed bytes.
        QVariantMap plainOriginal{{QStringLiteral("vpjson"), QStringLiteral("{}")},
                                  {QStringLiteral("object_name"), QStringLiteral("cat")},
                                  {QStringLiteral("zz"), 1}};
        if (originalMarked)
            plainOriginal.insert(key, QStringLiteral("first"));
        const CObjectParams original(plainOriginal);
        CObjectParams copy = original;
        QVariantMap plain = plainOriginal;
        // Compares copy with plain in every way a caller can read it, and is run after the changes
        // below. It captures by reference, so it sees the state at the time of each call.
        const auto agree = [&] {
            QCOMPARE(copy.map(), plain);
            QCOMPARE(QVariantMap(copy), plain);
            QCOMPARE(copy.contains(key), plain.contains(key));
            QCOMPARE(copy.value(key, 7), plain.value(key, 7));
            const CObjectParams again = copy;
            QCOMPARE(again.map(), plain);
            // Assigned after default construction, so this goes through the assignment operator,
            // while the line above it tested the copy constructor.
            CObjectParams assigned;
            assigned = copy;
            QCOMPARE(assigned.map(), plain);
            // Whatever was done to the copy must not show in the object it was copied from.
            QCOMPARE(original.map(), plainOriginal);
            QByteArray ours, theirs;
            {
                QDataStream out(&ours, QIODevice::WriteOnly);
                out << copy.map();
                QDataStream plainOut(&theirs, QIODevice::WriteOnly);
                plainOut << plain;
            }
            // Equal maps are not enough, since saved records hold these bytes; the order and type
            // of each entry must match as well.
            QCOMPARE(ours, theirs);
        };
        copy.insert(key, QStringLiteral("guid"));
        plain.insert(key, QStringLiteral("guid"));
        agree();
        copy.insert(QStringLiteral("other"), true);
        plain.insert(QStringLiteral("other"), true);
        // Overwrites a mark that the copy already carries, so the old "guid" must not survive
        // anywhere.
        copy.insert(key, QStringLiteral("second"));
        plain.insert(key, QStringLiteral("second"));
        agree();
        // A copy of the marked copy, marked again.
        CObjectParams grandchild = copy;
        grandchild.insert(key, QStringLiteral("third"));
        QVariantMap plainGrandchild = plain;
        plainGrandchild.insert(key, QStringLiteral("third"));
        QCOMPARE(grandchild.map(), plainGrandchild);
        // Marking the grandchild must leave the copy it came from at "second".
        agree();
        // In the rows with a marked original, removing the copy's mark must not let the inherited
        // "first" show through again: the key has to be gone, as it is from the plain map.
        QCOMPARE(copy.remove(key), plain.remove(key));
        agree();
        // Removing a key that is no longer there must report zero entries, as QMap does.
        QCOMPARE(copy.remove(key), plain.remove(key));
        agree();
    }

    // Names held beside the map answer as the map does, whatever was done to
    // them, and the record carries the map as it is.
    void otherParamsHeldAndMappedAgree_data()
    {
        QTest::addColumn<QString>("key");
        // Next to the real names stand near misses that differ in the last letter, such as vpjsoN
        // beside vpjson. "abcdefghijklm" has 13 letters, as many as vpcloneparent, so a match made
        // on length alone fails as well. The empty key is an ordinary key here.
        for (const char *key : {"vpjson", "vp_name", "vp_owner", "object_name", "vpcloneparent", "vpcloneorigin",
                                "vp_scope_page", "vpjsoN", "vp_namf", "vp_owned", "object_namE", "vpcloneparenu",
                                "vpcloneorigim", "vp_scope_pagf", "abcdefghijklm", "layerStyleData", ""})
            QTest::newRow(*key ? key : "(empty)") << QString::fromLatin1(key);
    }

    void otherParamsHeldAndMappedAgree()
    {
        QFETCH(QString, key);
        const QVariant fallback(QStringLiteral("fallback"));
        CObjectParams params;
        QVariantMap plain;
        // Checks after each step that a lookup with a fallback, a lookup without one, a presence
        // test and the whole map all give one answer.
        const auto agree = [&] {
            QCOMPARE(params.map(), plain);
            QCOMPARE(params.contains(key), plain.contains(key));
            QCOMPARE(params.value(key), plain.value(key));
            QCOMPARE(params.value(key, fallback), plain.value(key, fallback));
            // A copy holds what the original holds.
            const CObjectParams copy = params;
            QCOMPARE(copy.value(key, fallback), plain.value(key, fallback));
            QCOMPARE(copy.contains(key), plain.contains(key));
        };
        agree();
        params.insert(key, 12);
        plain.insert(key, 12);
        agree();
        params.insert(QStringLiteral("other"), true);
        plain.insert(QStringLiteral("other"), true);
        // Replaces a number with a text under the same key, so neither the old value nor its type
        // may linger.
        params.insert(key, QStringLiteral("text"));
        plain.insert(key, QStringLiteral("text"));
        agree();
        // Present without a value: not the fallback.
        params.insert(key, QVariant());
        plain.insert(key, QVariant());
        agree();
        QCOMPARE(params.remove(key), plain.remove(key));
        agree();
        QCOMPARE(params.remove(key), plain.remove(key));
        agree();
        plain.insert(key, 3.5);
        // Assigning a plain map replaces the whole content: "other" was inserted into both sides
        // and stays, while the key comes back with 3.5.
        params = plain;
        agree();
        // Assigning an empty map has to clear names held beside the map as well, or the key would
        // still be found.
        params = QVariantMap();
        plain.clear();
        agree();

        // On an object: through one key and the whole map, and its record.
        fwtest::FakeObject obj(OT_TEXT);
        obj.setOtherParams(key, QStringLiteral("first"));
        // Replaces "first" and adds a second entry in one call, giving the two entries in
        // expected.
        obj.setOtherParams({{key, QStringLiteral("second")}, {QStringLiteral("obj_expand"), true}}, false);
        const QVariantMap expected{{key, QStringLiteral("second")}, {QStringLiteral("obj_expand"), true}};
        QCOMPARE(obj.getOtherParams(), expected);
        QCOMPARE(obj.getOtherParams(key), expected.value(key));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The version fixes how QDataStream lays out its types. Reader and writer must name
            // the same one, or the bytes would depend on the Qt in use.
            out.setVersion(QDataStream::Qt_5_15);
            QVERIFY(obj.SaveBaseData(out));
        }
        {
            QDataStream in(bytes);
            in.setVersion(QDataStream::Qt_5_15);
            // The record is a 16-bit version followed by a byte array, and that array is a stream
            // of its own holding one map. The object's parameters sit in it under "other".
            quint16 version = 0;
            QByteArray blob;
            in >> version >> blob;
            QDataStream fields(blob);
            // The inner stream does not take over the version of the outer one, so it is set
            // again.
            fields.setVersion(QDataStream::Qt_5_15);
            QVariantMap map;
            fields >> map;
            QCOMPARE(map.value(QStringLiteral("other")).toMap(), expected);
        }
        fwtest::FakeObject loaded(OT_TEXT);
        {
            QDataStream in(bytes);
            in.setVersion(QDataStream::Qt_5_15);
            QVERIFY(loaded.LoadBaseData(in));
        }
        QCOMPARE(loaded.getOtherParams(key), expected.value(key));
        QCOMPARE(loaded.getOtherParams(), expected);
        QByteArray again;
        QDataStream out(&again, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        QVERIFY(loaded.SaveBaseData(out));
        // Saving what was loaded gives the same bytes, so nothing is lost, added or reordered on
        // the way through a record.
        QCOMPARE(again, bytes);
    }

    void geometry()
    {
        fwtest::FakeObject obj(OT_TEXT);
        obj.setSize(QSizeF(40, 30), false, false);
        QCOMPARE(obj.getSize(), QSizeF(40, 30));
        QCOMPARE(obj.getClientRect(), QRectF(0, 0, 40, 30));
        QCOMPARE(obj.boundingRect(), QRectF(0, 0, 40, 30));
        QCOMPARE(obj.getImageSize(), QSize(40, 30));
        // A width of zero and one that is not a number are both refused as a whole: the valid
        // height of 10 is not taken either, and the size stays 40 by 30.
        obj.setSize(QSizeF(0, 10), false, false);
        obj.setSize(QSizeF(qQNaN(), 10), false, false);
        QCOMPARE(obj.getSize(), QSizeF(40, 30));
        QCOMPARE(obj.getClientPath().boundingRect(), QRectF(0, 0, 40, 30));

        obj.setPos(QPointF(5, 6));
        // One infinite coordinate rejects the point, so the valid 0 is not stored and the position
        // remains (5, 6).
        obj.setPos(QPointF(qInf(), 0), false);
        QCOMPARE(obj.getPos(), QPointF(5, 6));
        obj.translate(QPointF(1, 1), false);
        QCOMPARE(obj.getPos(), QPointF(6, 7));
        // The object is not turned, so its path in the parent is just the 40 by 30 rectangle moved
        // to (6, 7), which is (5, 6) plus the step of (1, 1).
        QCOMPARE(obj.getRotateObjPos().boundingRect(), QRectF(6, 7, 40, 30));
        obj.setPos(2, 3);
        QCOMPARE(obj.pos(), QPointF(2, 3));

        obj.setZorder(4, 0, 0);
        QCOMPARE(obj.getZorder(), 4.0);
        // A whole number is read as a percentage, so 50 becomes Qt's 0.5, while the 0.25 further
        // down is read as a fraction and becomes 25. Percentages above the range are clamped: 150
        // ends as 100.
        obj.setOpacity(50);
        QCOMPARE(obj.getOpacityEx(), 50);
        QCOMPARE(obj.opacity(), 0.5);
        obj.setOpacityEx(150, true);
        QCOMPARE(obj.getOpacityEx(), 100);
        obj.setOpacity(0.25);
        QCOMPARE(obj.getOpacityEx(), 25);

        obj.setMirror(true, false);
        obj.setFlip(true, false);
        QVERIFY(obj.isMirror() && obj.isFlip());
        QVERIFY(obj.isVisible());
        obj.setVisible(false, false);
        QVERIFY(!obj.isVisible());
        obj.setVisible(true);
        QVERIFY(obj.isVisible());
    }

    void trackingPoints()
    {
        NamedObject obj;
        QVERIFY(obj.addTrackingPoint(1, 2));
        // The point just added is refused a second time and false tells the caller so. The next
        // one differs in x alone and is accepted, which leaves two.
        QVERIFY(!obj.addTrackingPoint(1, 2));
        QVERIFY(obj.addTrackingPoint(3, 2));
        QCOMPARE(obj.pointCount(), 2);
        obj.clearPointList();
        QCOMPARE(obj.pointCount(), 0);
    }

    void childObjects()
    {
        // Builds a small tree: group holds back, mask and front in that order, and front holds
        // inner. Child items belong to their parent, so the group at the top is the one object
        // released at the end.
        auto *group = new fwtest::FakeObject(OT_GROUP);
        auto *back = new fwtest::FakeObject(OT_TEXT, -1, false, group);
        auto *mask = new fwtest::FakeObject(OT_PIXEL_MASK, -1, false, group);
        auto *front = new fwtest::FakeObject(OT_GROUP, -1, false, group);
        auto *inner = new fwtest::FakeObject(OT_LINE, -1, false, front);

        using List = QList<CKVRootObject *>;
        // Mode 3 lists the direct children in the order they were added, mode 0 gives the reverse,
        // and mode 2 also descends, placing inner right after front. The mask is left out in all
        // three.
        QCOMPARE(group->getChildObjects(3), (List{back, front}));
        QCOMPARE(group->getChildObjects(0), (List{front, back}));
        QCOMPARE(group->getChildObjects(2), (List{back, front, inner}));
        QCOMPARE(inner->parentObject(), static_cast<CKVRootObject *>(front));
        QCOMPARE(front->parentObject(), static_cast<CKVRootObject *>(group));
        QVERIFY(group->parentObject() == nullptr);
        QVERIFY(mask->isMaskObject());
        QCOMPARE(mask->getMaskType(), int(MASK_PIXEL));
        // An object that is not a mask answers -1, so it cannot be mistaken for one of the mask
        // kinds.
        QCOMPARE(back->getMaskType(), -1);

        // The lock sits two levels above inner. groupLocked() finds it by way of the parents,
        // while isLocked() reports inner's own flag, which stays clear.
        group->setLocked(true, false, false);
        QVERIFY(inner->groupLocked());
        QVERIFY(!inner->isLocked());
        // Hiding front reaches its child inner but not its sibling back, whose only parent is the
        // visible group.
        front->setShowContent(false, false, false, false);
        QVERIFY(!inner->groupShowContent());
        QVERIFY(back->groupShowContent());
        group->Release();
    }

    void baseSpecialProperties()
    {
        fwtest::FakeObject obj(OT_TEXT);

        QByteArray answer;
        QDataStream out(&answer, QIODevice::WriteOnly);
        // Both answers are appended to the same stream, so they must be read back in the order
        // they were asked for.
        QVERIFY(obj.GetSpecialProperty(SP_TOOL_PARAMS_QUERY, out));
        QVERIFY(obj.GetSpecialProperty(SP_ACCEPTS_PIXEL_PAINT, out));
        QDataStream in(answer);
        // These start with the opposite of what is expected, so the checks show that the values
        // really came from the stream.
        QVariantMap params{{QStringLiteral("x"), 1}};
        bool acceptsPixels = true;
        in >> params >> acceptsPixels;
        QVERIFY(params.isEmpty());
        QVERIFY(!acceptsPixels);

        QVERIFY(obj.SetSpecialProperty(SP_SUBTYPE, writeInt(12), false));
        QCOMPARE(obj.GetSubType(), 12);
        // A negative subtype is stored as 100 instead of -3, and the call still reports success.
        QVERIFY(obj.SetSpecialProperty(SP_SUBTYPE, writeInt(-3), false));
        QCOMPARE(obj.GetSubType(), 100);
        // With no bytes there is no integer to read, so the call fails and the earlier 100 stays.
        QVERIFY(!obj.SetSpecialProperty(SP_SUBTYPE, QByteArray(), false));
        QCOMPARE(obj.GetSubType(), 100);

        QByteArray untouched = writeInt(5);
        QDataStream unknown(untouched);
        QVERIFY(!obj.SetSpecialProperty(9999, unknown, false));
        QVERIFY(!obj.GetSpecialProperty(9999, unknown));
        // A property the base does not know must leave the payload unread, so that the position is
        // still 0 and a caller can hand the stream on.
        QCOMPARE(unknown.device()->pos(), qint64(0));
    }

    void settingsJsonParse_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariantMap>("expected");

        QTest::newRow("strings") << QStringLiteral(R"({"settings":[{"id":"idVolume","value":"50"}]})")
                                 << true << QVariantMap{{QStringLiteral("idVolume"), QStringLiteral("50")}};
        // Values come out as text whatever their JSON type: true becomes "true" and 2.5 becomes
        // "2.5".
        QTest::newRow("bool and number")
            << QStringLiteral(R"({"settings":[{"id":"idMotionPlay","value":true},{"id":"idAnimatedType","value":2.5}]})")
            << true
            << QVariantMap{{QStringLiteral("idMotionPlay"), QStringLiteral("true")},
                           {QStringLiteral("idAnimatedType"), QStringLiteral("2.5")}};
        // A row without an id is skipped and parsing still succeeds, whereas a document without a
        // settings list, as in the next row, is a failure.
        QTest::newRow("row without id") << QStringLiteral(R"({"settings":[{"value":"1"}]})") << true
                                        << QVariantMap();
        QTest::newRow("no settings") << QStringLiteral(R"({"other":[]})") << false << QVariantMap();
        QTest::newRow("not json") << QStringLiteral("{settings") << false << QVariantMap();
        QTest::newRow("array") << QStringLiteral("[1,2]") << false << QVariantMap();
    }

    void settingsJsonParse()
    {
        QFETCH(QString, json);
        QFETCH(bool, ok);
        QFETCH(QVariantMap, expected);
        // Starts with an entry that is in no expected result. The parser must clear the map even
        // when it fails, because the failing rows expect it empty.
        QMap<QString, QString> out{{QStringLiteral("stale"), QString()}};
        QCOMPARE(CKVRootObject::ParseSettingJson(json, out), ok);
        // The expected column holds a QVariantMap, so the texts are moved into one before the two
        // can be compared.
        QVariantMap got;
        for (auto it = out.cbegin(); it != out.cend(); ++it)
            got.insert(it.key(), it.value());
        QCOMPARE(got, expected);
    }

    void settingsJsonBuilders()
    {
        const QJsonObject input = CBaseObject::GetSettingJsonInput(
            QStringLiteral("idPos"), QStringLiteral("IDS_POS"), QStringLiteral("40"),
            QStringLiteral("int"), QStringLiteral("0"), QStringLiteral("100"), QString());
        QCOMPARE(input.value(QStringLiteral("control")).toString(), QStringLiteral("input"));
        QCOMPARE(input.value(QStringLiteral("datatype")).toString(), QStringLiteral("int"));
        QCOMPARE(input.value(QStringLiteral("maxvalue")).toString(), QStringLiteral("100"));
        // An empty validator is left out of the object altogether and not written as an empty
        // text. The second input below shows the same for an empty minimum.
        QVERIFY(!input.contains(QStringLiteral("unit")));
        QVERIFY(!input.contains(QStringLiteral("validator")));

        const QJsonObject text = CBaseObject::GetSettingJsonInput(
            QStringLiteral("idText"), QStringLiteral("IDS_TEXT"), QStringLiteral("abc"),
            QStringLiteral("text"), QString(), QString(), QStringLiteral("[a-z]*"));
        QCOMPARE(text.value(QStringLiteral("validator")).toString(), QStringLiteral("[a-z]*"));
        QVERIFY(!text.contains(QStringLiteral("minvalue")));

        const QJsonObject combo = CBaseObject::GetSettingJsonComboBox(
            QStringLiteral("idGrade"), QStringLiteral("IDS_GRADE"), 1, QStringList(),
            {QStringLiteral("IDS_G1"), QStringLiteral("IDS_G2")});
        // The choice is passed as the number 1 but written as text, and it counts from zero:
        // option 1 is the second entry, IDS_G2.
        QCOMPARE(combo.value(QStringLiteral("value")).toString(), QStringLiteral("1"));
        QCOMPARE(combo.value(QStringLiteral("options")).toArray().size(), 2);
        QCOMPARE(combo.value(QStringLiteral("options")).toArray().at(1).toObject().value(QStringLiteral("label")).toString(),
                 QStringLiteral("IDS_G2"));

        const QJsonObject colour = CBaseObject::GetSettingJsonColorPicker(
            QStringLiteral("idColor"), QStringLiteral("IDS_COLOR"), QStringLiteral("#ff102030"));
        const QJsonObject toggle = CBaseObject::GetSettingJsonSwitch(
            QStringLiteral("idShow"), QStringLiteral("IDS_SHOW"), true);
        QCOMPARE(toggle.value(QStringLiteral("control")).toString(), QStringLiteral("switch"));

        // What the builders write, the parser reads back.
        const QJsonObject report{{QStringLiteral("settings"), QJsonArray{input, text, combo, colour, toggle}}};
        // The whole report goes through JSON text before parsing, and the values return as
        // strings, so the switch given as true comes back as "true".
        QMap<QString, QString> values;
        QVERIFY(CKVRootObject::ParseSettingJson(
            QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Compact)), values));
        QCOMPARE(values.value(QStringLiteral("idPos")), QStringLiteral("40"));
        QCOMPARE(values.value(QStringLiteral("idGrade")), QStringLiteral("1"));
        QCOMPARE(values.value(QStringLiteral("idColor")), QStringLiteral("#ff102030"));
        QCOMPARE(values.value(QStringLiteral("idShow")), QStringLiteral("true"));
    }

    void objectDataCopiesItsFocusBlurRecord()
    {
        CObjectData data;
        QVERIFY(data.focusBlur == nullptr);
        QCOMPARE(data.stretchModeName, QStringLiteral("FREE"));
        // The explicit length keeps the zero byte in the middle; built from the literal alone, the
        // array would stop after "MM" and hold 2 bytes instead of 4.
        data.exifData = QByteArray("MM\0*", 4);
        data.exifDataSize = data.exifData.size();
        // A raw pointer inside the record, so copying the record must copy what it points to. The
        // checks below therefore want a different address with the same shape, 3.
        data.focusBlur = new FocusBlurHandleRecord{};
        data.focusBlur->shape = 3;

        CObjectData copy(data);
        QVERIFY(copy.focusBlur != nullptr && copy.focusBlur != data.focusBlur);
        QCOMPARE(copy.focusBlur->shape, 3);
        QCOMPARE(copy.exifDataSize, 4);

        CObjectData assigned;
        // Gives the target a record of its own first, so that assignment has to replace an
        // existing one and not just fill a null pointer.
        assigned.focusBlur = new FocusBlurHandleRecord{};
        assigned = data;
        QVERIFY(assigned.focusBlur != data.focusBlur);
        QCOMPARE(assigned.focusBlur->shape, 3);
        // Assigning an empty record must also remove the one held, so null has to carry over like
        // any other value.
        assigned = CObjectData();
        QVERIFY(assigned.focusBlur == nullptr);
        // Assigning a record to itself keeps it whole.
        assigned = data;
        const CObjectData &self = assigned;
        // Remembers the address itself. An assignment that freed its own record before copying
        // would read freed memory, so self-assignment has to keep this very pointer.
        FocusBlurHandleRecord *const kept = assigned.focusBlur;
        assigned = self;
        QCOMPARE(assigned.focusBlur, kept);
        QCOMPARE(assigned.focusBlur->shape, 3);
        // Pins the record's size, so a field added or widened without thought for the layout fails
        // here.
        QCOMPARE(sizeof(FocusBlurHandleRecord), size_t(152));
    }

    // Every remaining operation once: until the stage that makes it real, each
    // answers an empty value and changes nothing it would have to undo. (Those
    // made real are tested in depth by the tst_object_* tests.)
    void behaviourNotYetRealAnswersEmpty()
    {
        QGraphicsScene scene;
        auto *obj = new fwtest::FakeObject(OT_TEXT);
        scene.addItem(obj);
        CKVRootObject *root = obj;
        QByteArray bytes;
        // One stream serves many calls below, each of which may move its position. The saving part
        // therefore notes where it starts instead of assuming zero.
        QDataStream stream(&bytes, QIODevice::ReadWrite);
        QJsonObject json;
        QVariantMap map;
        QImage image;
        QString text;

        QVERIFY(root->getLocalDisplayInfo(QStringLiteral("typename"), nullptr).isEmpty());
        QVERIFY(root->getBelongPage() == nullptr);
        root->setBelongPage(nullptr);
        QVERIFY(root->GetPage() == nullptr);
        QVERIFY(root->getDocument() == nullptr);
        root->setParentObject(nullptr, false);
        QVERIFY(!root->isEmpty());
        QVERIFY(!root->isPreview());
        QVERIFY(!root->isChannelObject());
        QCOMPARE(root->bodyObject(), root);
        root->doSelected(true, 0);
        // Selection works because the object is in a scene; Qt keeps the selected state there, and
        // doSelected(true) must reach it.
        QVERIFY(obj->isSelected());
        root->doSelected(false, 1);
        QVERIFY(!root->motionCanBePath());

        QCOMPARE(root->getRotate(), 0.0);
        root->setRotate(30);
        root->rotateObj(30, true);
        root->setCenterPos(QPointF(1, 1), QSizeF(2, 2));
        // The angle given here is absolute: after the earlier turns the object ends at 10 degrees,
        // not at a sum. The size of 2 by 2 is also what getImage() returns further down.
        root->setCenterPos(QPointF(1, 1), QSizeF(2, 2), 10, true);
        QCOMPARE(root->getRotate(), 10.0);
        root->setHandlesDisable(CObjAction::ACT_ROTATE, true);
        root->setHandlesDisable(CObjAction::ACT_ROTATE, false);
        root->setShowHandles(obj, true, true);
        root->updataHandlePosition();
        root->recalHandlePosData();
        // The object is 2 by 2 and sits around (1, 1), so (-50, -50) is far from any handle.
        QCOMPARE(root->HitTestHandle(QPointF(-50, -50)), int(CObjAction::ACT_NONE));
        // Starts as a move, so the later check proves that a miss resets the action to none and
        // does not just leave it alone.
        CObjAction::ACT_Def action = CObjAction::ACT_MOVE;
        QVERIFY(!root->CheckHitTestHandlers(QPointF(-50, -50), action));
        QCOMPARE(action, CObjAction::ACT_NONE);
        QVERIFY(!root->isActionResize());
        QCOMPARE(root->getCurrentAction(), int(CObjAction::ACT_NONE));
        QVERIFY(root->getCurrentCursor(QPointF(-50, -50), Qt::NoModifier).isEmpty());
        QVERIFY(root->getCurrentCursor(Qt::ShiftModifier, QPointF(-50, -50)).isEmpty());
        root->update();
        root->updateEx(QRectF(0, 0, 1, 1));
        root->updateAfterObjRectChanged(obj);
        root->regenRegionShape(obj);

        QVERIFY(!root->execCommand(QStringLiteral("vpHideTalkThink")).isValid());
        QVERIFY(root->GetAttribute(ATTR_HAS_MOTION_PATH, stream));
        QVERIFY(root->SetAttribute(ATTR_SNAPSHOT, stream, false, false));
        QVERIFY(root->getImageBySpecialProperty(image, 8, 8, true, 0, QByteArray()).isNull());
        QVERIFY(root->getImageBySpecialProperty(8, 8, true, SP_IMAGE_EFFECT, QByteArray()).isNull());
        QVERIFY(!root->GetSettingJson(text));
        QVERIFY(!root->SetSettingJson(QStringLiteral(R"({"settings":[]})"), false, false));
        QVERIFY(root->getMotionPath().isEmpty());
        root->regenMotionPath();
        QVERIFY(!root->setActionProperty(AP_SELECTION_INVERT));
        QVERIFY(!root->setActionProperty(AP_SELECTION_REGION_STREAM, &stream, 1));
        QVERIFY(!root->getActionProperty(AP_SELECTION_SHAPE_QUERY).isValid());
        root->showToolPanel({});

        QCOMPARE(root->getImage().size(), QSize(2, 2));
        // The third argument passed with this buffer is its size in bytes, not the number of its
        // entries.
        int histogram[256] = {};
        QVERIFY(root->getImageByName(QStringLiteral("original_histogram"), histogram, sizeof histogram).isNull());
        QVERIFY(root->getPreviewImage(image, 16, 16, true, 0));
        // The caller's size decides the image: the object is 2 by 2, yet the preview is exactly
        // 120 by 120.
        QCOMPARE(root->getPreviewImage(120, 120, true, 0).size(), QSize(120, 120));
        QVERIFY(root->getImageCache(image, QRectF(0, 0, 4, 4), 0, 1.0));
        QVERIFY(!root->loadFromFile(QStringLiteral("/nonexistent.png")));
        QVERIFY(!root->loadFromImage(QImage(2, 2, QImage::Format_ARGB32)));
        QImageEx pixels;
        // Starts as a real rectangle, so that isNull() afterwards shows a failed query resets it.
        QRect rect(1, 1, 1, 1);
        QVERIFY(!root->getObjectSelectionBouding(pixels, rect));
        QVERIFY(!root->getObjectSelectionBouding(image, rect));
        QVERIFY(rect.isNull());

        QVERIFY(root->getMaskObject(MASK_PIXEL) == nullptr);
        // An object without masks has an empty record for each kind.
        QVERIFY(root->getMaskItem(MASK_PIXEL) && !root->getMaskItem(MASK_PIXEL)->mask);
        // 2 is not a mask kind and gives a null pointer, unlike MASK_PIXEL, whose record exists
        // even while no mask is set. Callers must test the record for unknown kinds and its mask
        // field for known ones.
        QVERIFY(root->getMaskItem(2) == nullptr);
        QVERIFY(!root->addMaskObject(nullptr, true, false));
        QVERIFY(!root->deleteMaskObject(MASK_PIXEL));
        QVERIFY(!root->removeMaskObject(MASK_VECTOR, false));
        QVERIFY(!root->addMaskImage(QImage(), true, false, QRectF(), 0, false, false));
        // There is no mask to act on, so these four calls must simply return.
        root->enableMaskObject(MASK_PIXEL);
        root->setEnableMaskObject(MASK_PIXEL, true, false);
        root->invertMaskObject(MASK_PIXEL);
        root->setInvertMaskObject(MASK_PIXEL, false, false);
        QCOMPARE(root->maskSelectState(), int(MASK_SELECT_BODY));
        // The choice is stored even though the object has no pixel mask, so a selected mask state
        // does not prove that a mask exists.
        root->setMaskSelectState(MASK_SELECT_PIXEL_MASK, false);
        QCOMPARE(root->maskSelectState(), int(MASK_SELECT_PIXEL_MASK));
        QVERIFY(!root->maskToAlphaChannel(maskKindBit(MASK_PIXEL)));
        root->initLayerStyle();
        root->clearLayerEffectCache(0);

        // Two records are written one after the other from this point, then read back in the same
        // order after seeking here; swapping the loads would feed each one the other's bytes.
        const qint64 recordAt = stream.device()->pos();
        QVERIFY(root->save(stream));
        QVERIFY(root->SaveBaseData(stream));
        QVERIFY(stream.device()->seek(recordAt));
        QVERIFY(root->load(stream));
        QVERIFY(root->LoadBaseData(obj, stream));
        QVERIFY(root->saveJson(json));
        QVERIFY(root->loadJson(json));
        QVERIFY(root->SaveJsonBaseData(json));
        QVERIFY(root->LoadJsonBaseData(json));
        root->RecordAction(PLAYBACK_STROKE_POINT, QByteArray());
        QVERIFY(!root->DoPlaybackActionEx(PLAYBACK_STROKE_POINT, stream));
        root->SavePropertyForPlayback(stream);
        root->LoadPropertyForPlayback(stream);
        QVERIFY(!root->getAllAttributes(map));
        QVERIFY(!root->setAllAttributes(map, true));

        QImage canvas(8, 8, QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it is cleared before anything is painted on it.
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            root->beginPaint();
            root->OnQPainterDraw(&painter);
            root->paint(obj, &painter, nullptr, nullptr);
            root->endPaint();
            // One endPaint() more than beginPaint(): the surplus call must be harmless and leave
            // the object outside the painting state, as the check after the block confirms.
            root->endPaint();
        }
        QVERIFY(!root->isPaintIntoImage());
        root->PopupObjectMenu(QPoint());
        root->updateRectChanged();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
        root->keyPressEvent(&press);
        root->keyReleaseEvent(&release);
        // Built by hand and passed straight to the handlers, so no view is needed. The same press
        // event is reused for move, release and double click.
        QGraphicsSceneMouseEvent mouse(QEvent::GraphicsSceneMousePress);
        mouse.setButton(Qt::LeftButton);
        root->mousePressEvent(&mouse);
        root->mouseMoveEvent(&mouse);
        root->mouseReleaseEvent(&mouse);
        root->mouseDoubleClickEvent(&mouse);
        QVERIFY(root->getObjectData() != nullptr);
        // Takes the object out of the scene, as the empty item list shows. Neither obj nor root
        // may be used after this line.
        root->Release();
        QVERIFY(scene.items().isEmpty());
    }
};

VMC_TEST_CLASS(FrameworkObjectTest)
#include "tst_framework_objects.moc"
