/*
 * Checks copying page objects to the clipboard and pasting them on the same page or into another
 * document. A copy carries the object records and the pictures they refer to, so it can be pasted
 * after its source document is closed. Pasting creates new objects with new GUIDs, places them
 * relative to the paste point and records a single undo step. The damaged cases take a good
 * payload, spoil it in one place and expect the page to stay as it was.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "ObjectClipboard.h"

#include "framework/FramedRecord.h"

#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QMimeData>
#include <QUndoStack>
#include <QtTest>

#include <memory>

using fwtest::TestShapeObject;

namespace {

// The stream form of one image-store key, as image objects write it.
QByteArray keyBytes(const QString &key)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << key;
    return bytes;
}

// Puts a picture into the document's image store and returns its key. With true as the last
// argument exchangeImage stores the picture and writes the key to the stream, so the key is read
// back from those bytes; it stays empty if nothing was written. The picture is taken by value
// because exchangeImage works on a variable it can also fill.
QString storeImage(IDocument *doc, QImage picture)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    doc->exchangeImage(out, picture, true);
    QDataStream in(bytes);
    QString key;
    in >> key;
    return key;
}

// The label is set before the shape joins the page. It marks a shape so that it can be recognised
// after pasting.
TestShapeObject *shapeAt(IKvPage *page, const QPointF &pos, const QString &label)
{
    auto *shape = new TestShapeObject;
    shape->label = label;
    page->addObject(shape, pos, false, false);
    return shape;
}

} // namespace

// Copy and paste of page objects through the clipboard.
class PageClipboardTest : public QObject
{
    Q_OBJECT

private slots:
    void copyAndPasteIntoAnotherDocument()
    {
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        IDocument *source = fw->newDocument(0, QString());
        IKvPage *from = source->getCurrentPage();
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::magenta);
        const QString key = storeImage(source, picture);
        QVERIFY(!key.isEmpty());

        // The label stands for a picture key inside a payload.
        TestShapeObject *a = shapeAt(from, QPointF(10, 10), key);
        TestShapeObject *b = shapeAt(from, QPointF(50, 30), QStringLiteral("b"));
        TestShapeObject *member = shapeAt(from, QPointF(60, 40), QStringLiteral("member"));
        // From here on member is a child of b, 10 by 10 from its corner.
        QVERIFY(from->moveObjectsInStack(b, nullptr, {member}, false, QString(), false));
        // A member of a copied object travels with it, never twice.
        QVERIFY(fw->copyObjects({b, a, member}));

        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data->hasFormat(QLatin1String(CObjectClipboard::kMimeType)));
        QVERIFY(data->hasImage());
        // The preview covers all copied shapes. With shapes of 100 x 50 it runs from (10, 10), the
        // corner of a, to (160, 90), the far corner of member, which is 150 x 80.
        QCOMPARE(qvariant_cast<QImage>(data->imageData()).size(), QSize(150, 80));

        // The source goes away: the paste still has everything, pixels included.
        const QString guidA = a->getObjectGUID();
        // The GUID was copied out first, since the source objects are not to be used once their
        // document is closed.
        fw->closeDocument(source);
        IDocument *target = fw->newDocument(0, QString());
        // The undo and redo calls at the end go through the framework and name no document, so the
        // target is made current.
        fw->setCurrentDocument(target);
        IKvPage *to = target->getCurrentPage();
        const int steps = to->undoStack()->count();
        QList<CKVRootObject *> pasted;
        // Only top-level objects are counted: member arrives inside b and adds nothing to the 2.
        QCOMPARE(fw->pasteObjects(to, QPointF(100, 100), pasted), 2);
        QCOMPARE(to->undoStack()->count(), steps + 1);
        QCOMPARE(to->objects(), pasted);

        // The pasted list follows the stacking order on the source page, a before b, although b
        // was named first when copying.
        auto *a2 = dynamic_cast<TestShapeObject *>(pasted.at(0));
        auto *b2 = dynamic_cast<TestShapeObject *>(pasted.at(1));
        QVERIFY(a2 && b2);
        QCOMPARE(a2->label, key);
        QVERIFY(a2->getObjectGUID() != guidA);
        // Relative places kept, the top-left corner of the copy at the paste point.
        QCOMPARE(a2->getPos(), QPointF(100, 100));
        // On the source page b lay (40, 20) from a, so it lands at (140, 120). Its member, (50,
        // 30) from a, lands at (150, 130).
        QCOMPARE(b2->getPos(), QPointF(140, 120));
        QCOMPARE(b2->getChildObjects(3).size(), 1);
        auto *member2 = dynamic_cast<TestShapeObject *>(b2->getChildObjects(3).constFirst());
        QCOMPARE(member2->label, QStringLiteral("member"));
        QCOMPARE(member2->GetGraphicsItemPtr()->scenePos(), QPointF(150, 130));
        // Children must be registered with the page as well, not just the objects at the top
        // level.
        QCOMPARE(to->objectByGUID(member2->getObjectGUID()), member2);
        QCOMPARE(to->getSelectedObjects().size(), 2);

        // The key in the label must work in the target's store, so the stream form of the key is
        // rebuilt and the picture read with false as the last argument.
        QDataStream in(keyBytes(key));
        QImage back;
        QVERIFY(target->exchangeImage(in, back, false));
        QCOMPARE(back.pixelColor(0, 0), QColor(Qt::magenta));

        // One step: undo takes every pasted object away, redo brings them back.
        fw->undo();
        QVERIFY(to->objects().isEmpty());
        fw->redo();
        QCOMPARE(to->objects().size(), 2);
    }

    void picturesKeepTheirPixels()
    {
        fwtest::FrameworkFixture fixture;
        // Both factories are set, one for making the picture object and one for reading it back
        // from a stream.
        fixture.callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
        };
        fixture.callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
        };
        IFramework *fw = GetFramework();
        IDocument *source = fw->newDocument(0, QString());
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(QColor(10, 200, 30));
        CKVRootObject *image = fw->createImageObject(OT_IMAGE, picture, -1, true, source->getCurrentPage());
        QVERIFY(image);
        QVERIFY(source->getCurrentPage()->addObject(image, QPointF(7, 8), false, false));
        QVERIFY(fw->copyObjects({image}));
        fw->closeDocument(source);

        IDocument *target = fw->newDocument(0, QString());
        QList<CKVRootObject *> pasted;
        QCOMPARE(fw->pasteObjects(target->getCurrentPage(), QPointF(0, 0), pasted), 1);
        QCOMPARE(pasted.constFirst()->GetType(), int(OT_IMAGE));
        // A matching type is not enough, so a placeholder standing in for the object is ruled out
        // separately.
        QVERIFY(!FramedRecordIO::isPlaceholder(pasted.constFirst()));
        const QImage back = target->getCurrentPage()->renderImage(false, true);
        // Pasted at the origin the picture covers 40 x 30, and (20, 15) is its middle.
        QCOMPARE(back.pixelColor(20, 15), QColor(10, 200, 30));
    }

    void pasteTwiceGivesNewIdentitiesEachTime()
    {
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        IDocument *doc = fw->newDocument(0, QString());
        IKvPage *page = doc->getCurrentPage();
        TestShapeObject *shape = shapeAt(page, QPointF(5, 5), QStringLiteral("x"));
        QVERIFY(fw->copyObjects({shape}));
        QList<CKVRootObject *> first;
        QList<CKVRootObject *> second;
        QCOMPARE(fw->pasteObjects(page, QPointF(qQNaN(), qQNaN()), first), 1);
        // The second paste uses the same clipboard content, so the first must not have used it up.
        QCOMPARE(fw->paste(page, QVariant(QPointF(30, 30)), second), 1);
        QCOMPARE(first.constFirst()->getPos(), QPointF(5, 5)); // a non-finite point pastes in place
        QCOMPARE(second.constFirst()->getPos(), QPointF(30, 30));
        QSet<QString> guids;
        for (CKVRootObject *obj : page->objects())
            guids.insert(obj->getObjectGUID());
        // The set drops duplicates, so 3 means that the original and both copies have different
        // GUIDs.
        QCOMPARE(guids.size(), 3);
    }

    void nothingToCopy()
    {
        fwtest::FrameworkFixture fixture;
        QVERIFY(!GetFramework()->copyObjects({}));
        // A list holding only a null pointer counts as empty.
        QVERIFY(!GetFramework()->copyObjects({nullptr}));
        QList<CKVRootObject *> out;
        // A missing page gives 0 and no failure.
        QCOMPARE(GetFramework()->pasteObjects(nullptr, QPointF(), out), 0);
    }

    // The names in this column choose the branch below that spoils the payload. Each one aims at a
    // different check while reading: length, header, record, count or picture.
    void damagedDataPastesNothing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("empty") << QStringLiteral("empty");
        QTest::newRow("not object data") << QStringLiteral("magic");
        QTest::newRow("cut short") << QStringLiteral("truncate");
        QTest::newRow("trailing bytes") << QStringLiteral("trailing");
        QTest::newRow("damaged record") << QStringLiteral("record");
        QTest::newRow("huge count") << QStringLiteral("count");
        QTest::newRow("refused picture") << QStringLiteral("picture");
    }

    void damagedDataPastesNothing()
    {
        QFETCH(QString, damage);
        fwtest::FrameworkFixture fixture;
        IFramework *fw = GetFramework();
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::cyan);
        const QString key = storeImage(doc, picture);
        TestShapeObject *shape = shapeAt(page, QPointF(5, 5), key);
        // The payload is built directly, without the system clipboard, and the unique_ptr owns it.
        std::unique_ptr<QMimeData> good(CObjectClipboard::mimeData({shape}));
        QVERIFY(good);
        QByteArray bytes = good->data(QLatin1String(CObjectClipboard::kMimeType));

        if (damage == QLatin1String("empty")) {
            bytes.clear();
        } else if (damage == QLatin1String("magic")) {
            bytes[0] = 'X';
        } else if (damage == QLatin1String("truncate")) {
            bytes.chop(7);
        } else if (damage == QLatin1String("trailing")) {
            bytes.append('!');
        } else if (damage == QLatin1String("record")) {
            // A position above 0 shows that the marker was found and that a header precedes it.
            // Changing one letter keeps the length, so only the record itself is wrong.
            const int record = bytes.indexOf(QByteArray("KVOB"));
            QVERIFY(record > 0);
            bytes[record + 1] = 'X';
        } else if (damage == QLatin1String("count")) {
            // magic 4 + version 2 + origin 16: the record count follows.
            bytes[22] = char(0xFF);
        } else if (damage == QLatin1String("picture")) {
            // The PNG signature marks the start of the stored picture. Overwriting its P leaves
            // the surrounding data intact, so the picture alone is what gets refused.
            const int png = bytes.indexOf(QByteArray("\x89PNG"));
            QVERIFY(png > 0);
            bytes[png + 1] = 'X';
        }
        QMimeData data;
        data.setData(QLatin1String(CObjectClipboard::kMimeType), bytes);
        const int steps = page->undoStack()->count();
        // The expected warning has to be announced before the paste. QtTest also fails the case if
        // the message never comes, so a silent refusal is caught too.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nothing pasted")));
        QList<CKVRootObject *> out;
        QCOMPARE(CObjectClipboard::paste(&data, page, QPointF(0, 0), out), 0);
        QVERIFY(out.isEmpty());
        // The shape placed at the start is still the only object, and no step was recorded: either
        // everything is pasted or nothing.
        QCOMPARE(page->objects().size(), 1);
        QCOMPARE(page->undoStack()->count(), steps);
    }
};

VMC_TEST_CLASS(PageClipboardTest)
#include "tst_page_clipboard.moc"
