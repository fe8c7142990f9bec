/*
 * Tests text and art text objects: attribute maps, typing and focus, commands, questions and
 * framed records. Attributes go in as a map through setAllAttributes, and results are read back
 * from the map, from the QTextDocument or from the bytes of an answer. Commands and questions
 * travel as QDataStream bytes, which payloadOf, answerOf and askState write and read. Records are
 * either saved from a live object or assembled by textPayload, so that single fields can be
 * damaged. The tests create a TextFixture before their objects, because it supplies the callbacks
 * that make them and has to outlive them.
 */
#include "TestMain.h"

#include "ObjectTestKind.h"
#include "TestFixtures.h"

#include "framework/FramedRecord.h"
#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"
#include "kvobjects/TextObject.h"
#include "kvobjects/kvobjects.h"

#include <QBuffer>
#include <QDataStream>
#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QtTest>

namespace {

// The framework whose factory makes text and art text.
class TextFixture : public fwtest::FrameworkFixture
{
public:
    // Both callbacks return null for a type other than text or art text. They differ in the last
    // argument: the first passes isNew on, while the stream one fixes it to false.
    TextFixture()
    {
        callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *) -> CKVRootObject * {
            if (type == OT_TEXT)
                return createObject_text(0, int(kind), isNew);
            return type == OT_ART_TEXT ? createObject_arttext(0, int(kind), isNew) : nullptr;
        };
        callback.streamCreator = [](int type, unsigned kind, IKvPage *) -> CKVRootObject * {
            if (type == OT_TEXT)
                return createObject_text(0, int(kind), false);
            return type == OT_ART_TEXT ? createObject_arttext(0, int(kind), false) : nullptr;
        };
    }
};

// Gives null for a null pointer as well as for an object of another class, such as a placeholder,
// so a single QVERIFY on the result covers both.
CTextObject *textOf(CKVRootObject *obj)
{
    return dynamic_cast<CTextObject *>(obj);
}

// The code is written at the start of the buffer and the answer is read from the same place, so
// the object has to write its bool over the question. A refused question also gives false; a check
// for false therefore does not tell a refusal from a no.
bool askState(CKVRootObject *obj, qint32 code)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream << code;
    buffer.seek(0);
    if (!obj->GetSpecialProperty(SP_TEXT_EDIT, stream))
        return false;
    buffer.seek(0);
    bool answer = false;
    stream >> answer;
    return answer;
}

// The guid is a fixed one and the remaining header fields keep their defaults, so the payload is
// what varies between tests.
FramedRecord textRecord(const QByteArray &payload)
{
    FramedRecord record;
    record.header.type = OT_TEXT;
    record.header.guid = QStringLiteral("0f0e0d0c-0b0a-0908-0706-050403020100");
    record.payload = payload;
    return record;
}

// A text record's payload assembled field by field.
QByteArray textPayload(quint16 version, const QVariantMap &params, const QString &html)
{
    // The writer is there only for its base data, which has to come first; version, parameters and
    // content follow in that order.
    CTextObject writer;
    QByteArray payload;
    QDataStream out(&payload, QIODevice::WriteOnly);
    // Fixes the encoding, so the bytes do not change with the Qt version the tests are built
    // against.
    out.setVersion(QDataStream::Qt_5_15);
    writer.SaveBaseData(out);
    out << version << params << html;
    return payload;
}

// The start state shared by many tests, which expect its values literally: 24 is the size that
// scaling starts from, and 4 is the value of Qt::AlignHCenter.
const QVariantMap kDressed{{QStringLiteral("text"), QStringLiteral("Hello")},
                           {QStringLiteral("font_family"), QStringLiteral("DejaVu Sans")},
                           {QStringLiteral("font_pointsize"), 24},
                           {QStringLiteral("font_bold"), true},
                           {QStringLiteral("pen_color"), QStringLiteral("#FF0000")},
                           {QStringLiteral("textalignment"), 4}};

// A payload written field by field, as a hand-made stream.
template<typename... Fields>
QByteArray payloadOf(const Fields &...fields)
{
    // The fields are written left to right, as the order inside braces is guaranteed. Their C++
    // types decide the layout, so callers must spell them out: payloadOf(qint32(0), 2.0, 1.5)
    // gives 4 + 8 + 8 = 20 bytes, while a bool takes one byte.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    (void)std::initializer_list<int>{(out << fields, 0)...};
    return bytes;
}

// The answer to a question, read from the start of the same buffer.
QByteArray answerOf(CKVRootObject *obj, int id)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    // A refused question gives an empty array, which differs from an answer of zero entries, since
    // that still holds its four count bytes.
    if (!obj->GetSpecialProperty(id, stream))
        return QByteArray();
    return bytes;
}

// The answer is a qint32 count followed by that many strings. A refused question leaves the count
// at 0 and looks like no missing fonts; questionAnswers checks the raw bytes to tell the two
// apart.
QStringList missingOf(CKVRootObject *obj)
{
    QDataStream in(answerOf(obj, SP_TEXT_MISSING_FONTS));
    qint32 count = 0;
    in >> count;
    QStringList families;
    for (qint32 i = 0; i < count; ++i) {
        QString family;
        in >> family;
        families.append(family);
    }
    return families;
}

} // namespace

// Three kinds of ownership occur in these tests. Objects on the stack go with the test, those
// added to a QGraphicsScene are deleted by the scene, and those from GetFramework or
// FramedRecordIO are given back with Release. Mixing them would free an object twice or leak it.
class TestKvTextObject : public QObject
{
    Q_OBJECT

private slots:
    void kindsAreMade_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("text") << int(OT_TEXT);
        QTest::newRow("art text") << int(OT_ART_TEXT);
    }

    void kindsAreMade()
    {
        QFETCH(int, type);
        TextFixture fixture;
        CKVRootObject *obj = GetFramework()->createObject(type, 0, true);
        QVERIFY(textOf(obj));
        QCOMPARE(obj->GetType(), type);
        obj->Release();
    }

    // The map dresses the whole text; what the object reports is what it holds.
    void parametersDressTheText()
    {
        TextFixture fixture;
        CTextObject text(OT_TEXT, 0, true);
        QVERIFY(text.setAllAttributes(kDressed, true));
        QCOMPARE(text.plainText(), QStringLiteral("Hello"));
        QTextCursor cursor(text.document());
        // A cursor reports the format of the character before it, so position 2 looks at the "e"
        // of "Hello".
        cursor.setPosition(2);
        const QTextCharFormat format = cursor.charFormat();
        QCOMPARE(format.fontPointSize(), 24.0);
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QCOMPARE(format.foreground().color(), QColor(255, 0, 0));
        QCOMPARE(cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVariantMap reported;
        QVERIFY(text.getAllAttributes(reported));
        QCOMPARE(reported.value(QStringLiteral("text")).toString(), QStringLiteral("Hello"));
        QCOMPARE(reported.value(QStringLiteral("pen_color")).toString(), QStringLiteral("#FF0000"));
        // This needs DejaVu Sans to be installed where the tests run.
        QCOMPARE(reported.value(QStringLiteral("not_found_font")).toBool(), false);
        // A later map changes only its own keys.
        text.setAllAttributes({{QStringLiteral("font_italic"), true}}, true);
        text.getAllAttributes(reported);
        QCOMPARE(reported.value(QStringLiteral("font_pointsize")).toInt(), 24);
        QCOMPARE(reported.value(QStringLiteral("text")).toString(), QStringLiteral("Hello"));
        QVERIFY(text.getSize().width() > 0 && text.getSize().height() > 0);
    }

    // Keys are sent straight to the item with sendEvent, so neither a view nor the keyboard focus
    // is needed. The caret has to start behind "Hi": typing " there" gives "Hi there", and the
    // backspace takes the last letter.
    void typingWhileEditing()
    {
        TextFixture fixture;
        QGraphicsScene scene;
        auto *text = new CTextObject(OT_TEXT, 0, true);
        scene.addItem(text);
        text->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Hi")}}, true);
        QVERIFY(!askState(text, 0));
        QVERIFY(text->SetSpecialProperty(SP_TEXT_EDIT, QByteArray(), false));
        QVERIFY(askState(text, 0));
        for (const QChar c : QStringLiteral(" there")) {
            // The key code is 0, so the character comes from the event's text alone.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            scene.sendEvent(text, &press);
        }
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        scene.sendEvent(text, &back);
        QVERIFY(text->SetSpecialProperty(SP_TEXT_END_EDIT, QByteArray(), false));
        QVERIFY(!askState(text, 0));
        QCOMPARE(text->plainText(), QStringLiteral("Hi ther"));
        QVariantMap reported;
        text->getAllAttributes(reported);
        QCOMPARE(reported.value(QStringLiteral("text")).toString(), QStringLiteral("Hi ther"));
        // After editing, keys no longer type.
        QKeyEvent late(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
        scene.sendEvent(text, &late);
        QCOMPARE(text->plainText(), QStringLiteral("Hi ther"));
        // Missing fonts: none reported.
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            // The stream can only be written, which suffices because this question carries no code
            // to read first.
            QVERIFY(text->GetSpecialProperty(SP_TEXT_MISSING_FONTS, out));
        }
        QDataStream in(bytes);
        qint32 missing = -1;
        in >> missing;
        QCOMPARE(missingOf(text), QStringList());
        QCOMPARE(missing, 0);
    }

    // Letters typed into a text take its colour and size at once, also into a
    // new, empty text box: what is drawn while typing is what the text holds.
    void typedLettersTakeTheTextsFormat_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("new, empty text") << QString();
        QTest::newRow("after its text") << QStringLiteral("Hi");
    }
    void typedLettersTakeTheTextsFormat()
    {
        QFETCH(QString, before);
        TextFixture fixture;
        QGraphicsScene scene;
        auto *text = new CTextObject(OT_TEXT, 0, true);
        scene.addItem(text);
        QVERIFY(text->setAllAttributes({{QStringLiteral("text"), before},
                                        {QStringLiteral("pen_color"), QStringLiteral("#0000FF")},
                                        {QStringLiteral("font_pointsize"), 20}},
                                       true));
        QVERIFY(text->SetSpecialProperty(SP_TEXT_EDIT, QByteArray(), false));
        for (const QChar c : QStringLiteral("ab")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            scene.sendEvent(text, &press);
        }
        QCOMPARE(text->plainText(), before + QStringLiteral("ab"));
        QTextCursor cursor(text->document());
        // One past the old text is just behind the first typed letter, so for "Hi" position 3
        // reports the format of "a". For an empty text it is position 1.
        cursor.setPosition(before.size() + 1);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0, 0, 255));
        QCOMPARE(cursor.charFormat().fontPointSize(), 20.0);
    }

    // A double click opens the text for typing; the keyboard moving to another
    // object closes it. A locked text stays closed.
    void doubleClickEditsUntilFocusLeaves()
    {
        TextFixture fixture;
        QGraphicsScene scene;
        auto *text = new CTextObject(OT_TEXT, 0, true);
        scene.addItem(text);
        text->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Hi")}}, true);
        // A second item that can take the focus; without the focusable flag the focus could not
        // move to it.
        auto *other = scene.addRect(200, 200, 10, 10);
        other->setFlag(QGraphicsItem::ItemIsFocusable);
        // The scene has no view that could make it active, so the activation is sent by hand for
        // the focus changes below to take effect.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&scene, &activate);

        QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
        click.setButton(Qt::LeftButton);
        click.setButtons(Qt::LeftButton);
        click.setPos(text->boundingRect().center());
        scene.sendEvent(text, &click);
        QVERIFY(askState(text, 0));
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("!"));
        scene.sendEvent(text, &press);
        // Only the presence of the letter is checked, not its place, since the click in the middle
        // may set the caret anywhere in the text.
        QVERIFY(text->plainText().contains(QLatin1Char('!')));

        scene.setFocusItem(other, Qt::MouseFocusReason);
        QVERIFY(!askState(text, 0));

        text->setLocked(true, false, false);
        // The same event that opened the text before must now have no effect, so the lock is the
        // only difference.
        scene.sendEvent(text, &click);
        QVERIFY(!askState(text, 0));
    }

    // Rich text (a word made bold inside) and the parameters survive a record;
    // a value of a user type is not kept, so the record stays readable.
    void recordRoundTrip()
    {
        TextFixture fixture;
        CKVRootObject *obj = GetFramework()->createObject(OT_TEXT, 0, true);
        QVERIFY(obj);
        obj->setAllAttributes(kDressed, true);
        // The point has to be dropped from the record. The colour comes back as text with alpha
        // first: 200, 0, 128 and 255 are c8, 00, 80 and ff, which gives #c80080ff.
        obj->setAllAttributes({{QStringLiteral("odd"), QPointF(1, 2)},
                               {QStringLiteral("color"), QColor(0, 128, 255, 200)},
                               {QStringLiteral("text_init_flag"), true}},
                              true);
        QTextCursor cursor(textOf(obj)->document());
        // Positions 1 to 3 select "el", so the content holds a format that the parameters alone
        // could not restore.
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        cursor.mergeCharFormat(italic);
        obj->setPos(QPointF(15, 25));

        const QByteArray bytes = FramedRecordIO::objectBytes(obj);
        FramedRecord record;
        QCOMPARE(FramedRecordIO::fromBytes(bytes, record), FramedReadResult::Ok);
        QString error;
        CKVRootObject *copy = FramedRecordIO::createObject(record, nullptr, &error);
        QVERIFY2(textOf(copy), qPrintable(error));
        QCOMPARE(textOf(copy)->plainText(), QStringLiteral("Hello"));
        QCOMPARE(copy->getPos(), QPointF(15, 25));
        QTextCursor copied(textOf(copy)->document());
        // Position 2 reports the italic "e" and position 5 the upright "o", so the italic must
        // neither be lost nor spread over the whole text.
        copied.setPosition(2);
        QVERIFY(copied.charFormat().fontItalic());
        copied.setPosition(5);
        QVERIFY(!copied.charFormat().fontItalic());
        QVERIFY(askState(copy, 3));
        QVariantMap reported;
        copy->getAllAttributes(reported);
        QVERIFY(!reported.contains(QStringLiteral("odd")));
        // A colour is kept by its name.
        QCOMPARE(reported.value(QStringLiteral("color")).toString(), QStringLiteral("#c80080ff"));
        QCOMPARE(reported.value(QStringLiteral("font_pointsize")).toInt(), 24);
        // Saving the copy must give the very same bytes, which also covers fields not checked one
        // by one above.
        QCOMPARE(FramedRecordIO::objectBytes(copy), bytes);
        copy->Release();
        obj->Release();
    }

    // Content read from a file never makes the object open a file it names.
    void contentOpensNothingItNames()
    {
        TextFixture fixture;
        vmctest::TempFolder folder;
        // The picture really exists on disk, so a null resource below shows that the object did
        // not load it, not that there was nothing to load.
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        const QString path = folder.file(QStringLiteral("named.png"));
        QVERIFY(picture.save(path));
        const QUrl url = QUrl::fromLocalFile(path);
        const QString html = QStringLiteral("<p>a<img src=\"%1\"/></p>").arg(url.toString());
        CKVRootObject *obj = FramedRecordIO::createObject(textRecord(textPayload(1, {}, html)), nullptr);
        QVERIFY(textOf(obj));
        QVERIFY(textOf(obj)->document()->resource(QTextDocument::ImageResource, url).isNull());
        obj->Release();
    }

    // The payloads fail at different points: the end of the content, the version field, and a
    // length that promises more than follows.
    void damagedRecordStaysAPlaceholder_data()
    {
        QTest::addColumn<QByteArray>("payload");
        const QByteArray good = textPayload(1, {{QStringLiteral("font_bold"), true}}, QStringLiteral("<p>x</p>"));
        QTest::newRow("truncated") << good.left(good.size() - 3);
        QTest::newRow("unknown version") << textPayload(7, {}, QStringLiteral("x"));
        QByteArray lying = textPayload(1, {}, QString());
        // A string without characters is stored as its four length bytes alone, so this removes
        // exactly the length of the content. The new length is 0x7ffffff0, or 2147483632 bytes, an
        // even number as UTF-16 text needs.
        lying.chop(4);
        lying.append(QByteArray("\x7f\xff\xff\xf0", 4)); // a string longer than the record
        QTest::newRow("content longer than the record") << lying;
    }

    // An unreadable record must not be lost: the object made for it is a placeholder that writes
    // the original payload back byte for byte.
    void damagedRecordStaysAPlaceholder()
    {
        QFETCH(QByteArray, payload);
        TextFixture fixture;
        const FramedRecord record = textRecord(payload);
        QString error;
        CKVRootObject *obj = FramedRecordIO::createObject(record, nullptr, &error);
        QVERIFY(FramedRecordIO::isPlaceholder(obj));
        FramedRecord kept;
        QCOMPARE(FramedRecordIO::fromBytes(FramedRecordIO::objectBytes(obj), kept), FramedReadResult::Ok);
        QCOMPARE(kept.payload, payload);
        obj->Release();
    }
    // Each command's payload, as a hand-written stream, and what it leaves.
    void commandPayloads_data()
    {
        // Each row names one attribute to look at after the command. For a refused command it is
        // the value from before, so a partial change would be noticed.
        QTest::addColumn<int>("id");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("109 insert") << int(SP_TEXT_109) << payloadOf(QStringLiteral("!?")) << true
                                    << QStringLiteral("text") << QVariant(QStringLiteral("Hello!?"));
        // Inserting nothing counts as a refusal, not as a success without effect.
        QTest::newRow("109 empty") << int(SP_TEXT_109) << payloadOf(QString()) << false << QStringLiteral("text")
                                   << QVariant(QStringLiteral("Hello"));
        // A payload of 100000 letters has to go in whole, without being cut.
        QTest::newRow("109 into a long text") << int(SP_TEXT_109) << payloadOf(QString(100000, QLatin1Char('y')))
                                              << true << QStringLiteral("text")
                                              << QVariant(QStringLiteral("Hello") + QString(100000, QLatin1Char('y')));
        // The point size follows the second factor only: 24 * 1.5 = 36, although the first factor
        // is 2.0.
        QTest::newRow("110 scale") << int(SP_TEXT_110) << payloadOf(qint32(0), 2.0, 1.5) << true
                                   << QStringLiteral("font_pointsize") << QVariant(36);
        QTest::newRow("110 zero factor") << int(SP_TEXT_110) << payloadOf(qint32(0), 0.0, 1.0) << false
                                         << QStringLiteral("font_pointsize") << QVariant(24);
        // Twelve of the twenty bytes are present, and the factor that did arrive must not be
        // applied.
        QTest::newRow("110 truncated") << int(SP_TEXT_110) << payloadOf(qint32(0), 2.0) << false
                                       << QStringLiteral("font_pointsize") << QVariant(24);
        // The first double is stored as a percentage, so 0.5 is reported as 50.
        QTest::newRow("118 warp") << int(SP_TEXT_118) << payloadOf(qint32(3), 0.5, -0.25, 0.1, qint32(2), true)
                                  << true << QStringLiteral("warp_value") << QVariant(50);
        QTest::newRow("118 orientation") << int(SP_TEXT_118)
                                         << payloadOf(qint32(3), 0.5, -0.25, 0.1, qint32(2), true) << true
                                         << QStringLiteral("warp_oriention") << QVariant(2);
        // An invalid QVariant is expected, meaning that the key was never set.
        QTest::newRow("118 truncated") << int(SP_TEXT_118) << payloadOf(qint32(3), 0.5, -0.25) << false
                                       << QStringLiteral("warp_value") << QVariant();
    }

    void commandPayloads()
    {
        QFETCH(int, id);
        QFETCH(QByteArray, payload);
        QFETCH(bool, accepted);
        QFETCH(QString, key);
        QFETCH(QVariant, expected);
        TextFixture fixture;
        CTextObject text(OT_TEXT, 0, true);
        text.setAllAttributes(kDressed, true);
        QCOMPARE(text.SetSpecialProperty(id, payload, false), accepted);
        QVariantMap reported;
        text.getAllAttributes(reported);
        QCOMPARE(reported.value(key), expected);
    }

    // The questions' answers, byte for byte.
    void questionAnswers()
    {
        TextFixture fixture;
        CTextObject text(OT_TEXT, 0, true);
        text.setAllAttributes(kDressed, true);
        // Half of 255 is 127.5, which is rounded up to the alpha of 128 expected in the colour
        // answer.
        text.setAllAttributes({{QStringLiteral("transparent"), 50}}, true);
        QCOMPARE(answerOf(&text, SP_TEXT_FILL_COLOR), payloadOf(qint32(1), qint32(255), qint32(0), qint32(0),
                                                                qint32(128)));
        QCOMPARE(answerOf(&text, SP_TEXT_ORIENTATION), payloadOf(qint32(1), 1.0, 1.0));
        text.setAllAttributes({{QStringLiteral("text_horizontal"), false}}, true);
        // The factors are reported back in the order they were sent; the leading 0 of the answer
        // comes from text_horizontal being false.
        text.SetSpecialProperty(SP_TEXT_110, payloadOf(qint32(0), 2.0, 1.0), false);
        QCOMPARE(answerOf(&text, SP_TEXT_ORIENTATION), payloadOf(qint32(0), 2.0, 1.0));
        QCOMPARE(answerOf(&text, SP_TEXT_MISSING_FONTS), payloadOf(qint32(0)));
    }

    // A family no installed font has is reported, and so is the text.
    void missingFamilyIsReported()
    {
        TextFixture fixture;
        CTextObject text(OT_TEXT, 0, true);
        text.setAllAttributes(kDressed, true);
        // The installed family is checked first, so the later report can only come from the change
        // of family.
        QVERIFY(missingOf(&text).isEmpty());
        text.setAllAttributes({{QStringLiteral("font_family"), QStringLiteral("Nowhere Sans")}}, true);
        QCOMPARE(missingOf(&text), QStringList{QStringLiteral("Nowhere Sans")});
        QVariantMap reported;
        text.getAllAttributes(reported);
        QVERIFY(reported.value(QStringLiteral("not_found_font")).toBool());
    }

    // Replacing a family: previews, a cancel that leaves the text as it was,
    // and a confirm that is one undo step.
    void replaceFontPreviewCancelConfirm()
    {
        TextFixture fixture;
        // The undo stack is a single shared instance, so steps left by another test would spoil
        // the counts below.
        CUndoRedo *undo = CUndoRedo::GetInstance();
        undo->setActiveStack(nullptr);
        undo->clear();
        CTextObject text(OT_TEXT, 0, true);
        text.setAllAttributes(kDressed, true);
        text.setAllAttributes({{QStringLiteral("font_family"), QStringLiteral("Nowhere Sans")}}, true);
        // Taken before the first preview; both the cancel and the undo have to lead back to
        // exactly this state.
        const CTextObject::State before = text.state();
        const QString nowhere = QStringLiteral("Nowhere Sans");
        const QString dejavu = QStringLiteral("DejaVu Serif");

        // The payload is the old family, the new family and an action. With no action word it is a
        // preview, which already changes the text, as the next check shows.
        QVERIFY(text.SetSpecialProperty(SP_TEXT_112, payloadOf(nowhere, dejavu, QString()), false));
        QVERIFY(missingOf(&text).isEmpty());
        QVERIFY(text.SetSpecialProperty(SP_TEXT_112, payloadOf(nowhere, dejavu, QStringLiteral("cancel")), false));
        QCOMPARE(text.state().params, before.params);
        QCOMPARE(text.state().html, before.html);
        // Neither the preview nor its cancel may leave an undo step.
        QCOMPARE(undo->count(), 0);

        QVERIFY(text.SetSpecialProperty(SP_TEXT_112, payloadOf(nowhere, dejavu, QString()), false));
        QVERIFY(text.SetSpecialProperty(SP_TEXT_112, payloadOf(nowhere, dejavu, QStringLiteral("confirm")), false));
        QCOMPARE(undo->count(), 1);
        QVariantMap reported;
        text.getAllAttributes(reported);
        QCOMPARE(reported.value(QStringLiteral("font_family")).toString(), dejavu);
        // The text already showed the new family when the confirm came, so the step must hold the
        // state from before the preview. Otherwise this undo would change nothing.
        undo->undo();
        QCOMPARE(text.state().params, before.params);
        QCOMPARE(missingOf(&text), QStringList{nowhere});
        // The stack outlives this test while the text does not, so no step that concerns it is
        // left behind.
        undo->clear();
    }

    // 114 keeps the state, 115 returns to it; 113 shows a label and hides it
    // with only the flag.
    void beforeStateAndNumberMark()
    {
        // The state is kept by 114 before two attributes change, and 115 must bring back both the
        // content and the parameters.
        TextFixture fixture;
        CTextObject text(OT_TEXT, 0, true);
        text.setAllAttributes(kDressed, true);
        const CTextObject::State before = text.state();
        QVERIFY(text.SetSpecialProperty(SP_TEXT_114, QByteArray(), false));
        text.setAllAttributes({{QStringLiteral("text"), QStringLiteral("Changed")}, {QStringLiteral("font_pointsize"), 40}},
                              false);
        QVERIFY(text.SetSpecialProperty(SP_TEXT_115, QByteArray(), false));
        QCOMPARE(text.plainText(), QStringLiteral("Hello"));
        QCOMPARE(text.state().params, before.params);

        QVERIFY(text.SetSpecialProperty(SP_TEXT_113, payloadOf(true, QStringLiteral("3")), false));
        QCOMPARE(text.numberMark(), QStringLiteral("3"));
        QVERIFY(text.SetSpecialProperty(SP_TEXT_113, payloadOf(false), false));
        QVERIFY(text.numberMark().isEmpty());
        // Without even the flag the command is refused; only the label may be left out.
        QVERIFY(!text.SetSpecialProperty(SP_TEXT_113, QByteArray(), false));
    }

    // The outline covers the glyphs inside the text's rectangle; 120 ends editing.
    void outlineAndConversionPreparation()
    {
        TextFixture fixture;
        QGraphicsScene scene;
        auto *text = new CTextObject(OT_TEXT, 0, true);
        scene.addItem(text);
        text->setAllAttributes(kDressed, true);
        const QPainterPath outline = text->getClientPath();
        QVERIFY(!outline.isEmpty());
        // One pixel of slack on each side allows for glyph edges that reach slightly over the box.
        QVERIFY(text->boundingRect().adjusted(-1, -1, 1, 1).contains(outline.boundingRect()));
        // An arc bends the outline: the middle rises above the ends.
        QVERIFY(text->SetSpecialProperty(SP_TEXT_118, payloadOf(qint32(1), 0.5, 0.0, 0.0, qint32(1), true), false));
        const QRectF bent = text->getClientPath().boundingRect();
        // The y axis points down, so a smaller top means that the outline reaches higher.
        QVERIFY(bent.top() < outline.boundingRect().top() - 1);
        // The arc may move points up or down but not sideways, so the width has to stay the same.
        QCOMPARE(bent.width(), outline.boundingRect().width());
        // The image is 40 pixels taller than the box and the drawing is moved down by 20, which
        // leaves 20 pixels above and below for bent glyphs that leave the box.
        QImage drawn(text->boundingRect().size().toSize() + QSize(0, 40), QImage::Format_ARGB32);
        drawn.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&drawn);
            painter.translate(0, 20);
            text->OnQPainterDraw(&painter);
        }
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y) {
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = qAlpha(drawn.pixel(x, y)) > 0;
        }
        QVERIFY(inked);
        QVERIFY(text->SetSpecialProperty(SP_TEXT_EDIT, QByteArray(), false));
        QVERIFY(askState(text, 0));
        QVERIFY(text->SetSpecialProperty(SP_TEXT_120, QByteArray(), false));
        QVERIFY(!askState(text, 0));
    }

    // Art text keeps the box it is given (also through a record), fills with
    // "color" unless the fill is off and outlines with "pen_color".
    void artTextBoxFillAndOutline()
    {
        TextFixture fixture;
        CKVRootObject *obj = GetFramework()->createObject(OT_ART_TEXT, 0, true);
        // The pen colour is written with alpha first, so #FF00FF00 is opaque green. Fill and
        // outline get different colours, so a mix-up between the two keys would show.
        obj->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Art")},
                               {QStringLiteral("color"), QColor(0, 0, 255)},
                               {QStringLiteral("pen_color"), QStringLiteral("#FF00FF00")},
                               {QStringLiteral("pen_width"), 2}},
                              true);
        obj->setSize(QSizeF(500, 80), false, true);
        // The text grows after the size was set, and the box must not follow it.
        obj->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Longer art text")}}, true);
        QCOMPARE(obj->getSize(), QSizeF(500, 80));
        QTextCursor cursor(textOf(obj)->document());
        cursor.setPosition(1);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(0, 0, 255));
        QCOMPARE(cursor.charFormat().textOutline().color(), QColor(0, 255, 0));
        // A value of 0 gives a fill with alpha 0, in line with the 50 that gives 128 in
        // questionAnswers.
        obj->setAllAttributes({{QStringLiteral("transparent"), 0}}, true);
        cursor.setPosition(1);
        QCOMPARE(cursor.charFormat().foreground().color().alpha(), 0);

        FramedRecord record;
        QCOMPARE(FramedRecordIO::fromBytes(FramedRecordIO::objectBytes(obj), record), FramedReadResult::Ok);
        CKVRootObject *copy = FramedRecordIO::createObject(record, nullptr);
        QVERIFY(textOf(copy));
        QCOMPARE(copy->getSize(), QSizeF(500, 80));
        copy->Release();
        obj->Release();
    }
};

// The class is declared in this source file with Q_OBJECT, so its moc output has to be included
// here, after the declaration.
VMC_TEST_CLASS(TestKvTextObject)
#include "tst_kvobjects_text.moc"
