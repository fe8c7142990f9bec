// The word card on a page: its layout, drawing, speech and resizing, its
// editing through settings rows and attributes with undo, the recorder's
// actions and its record, whole and damaged.

#include "TestMain.h"
#include "TestFixtures.h"

#include "ObjectTestKind.h"

#include "plugins/glossbox/GlossboxExport.h"
#include "plugins/glossbox/SpeechEngine.h"
#include "plugins/glossbox/WBEngTranslateEx.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/UndoRedo.h>

#include <QDir>
#include <QFontInfo>
#include <QGraphicsSceneMouseEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// The skin folder as the program hands it over: a "file:///" address.
QString skinPath(unsigned kind)
{
    // Just kind 100 has a folder here; a request for another kind gets an empty string.
    if (kind != 100)
        return QString();
    // absolutePath() resolves the ".." steps and gives no closing slash, so the return line adds
    // one and a file name can be appended to the address directly.
    const QString common = QDir(QStringLiteral(VMC_TEST_DATA_DIR "/../../resources/skin/common")).absolutePath();
    return QUrl::fromLocalFile(common).toString() + QLatin1Char('/');
}

// Keeps stop and say in one list, in the order they came, so a single comparison checks both the
// calls and their sequence.
class RecordingSpeech : public ISpeechEngine
{
public:
    QStringList calls;
    void stop() override { calls.append(QStringLiteral("stop")); }
    void say(const QString &text) override { calls.append(QStringLiteral("say ") + text); }
};

// A card whose recorded actions are kept.
class RecordingCard : public CWBEngTranslateEx
{
public:
    RecordingCard() : CWBEngTranslateEx(0, true) {}
    QVector<QPair<int, QByteArray>> actions;
    // Keeps the pair and does not call the base class, so the action numbers and payloads stay
    // with the card for a test to inspect or replay.
    void RecordAction(int action, const QByteArray &bytes) override { actions.append({action, bytes}); }
};

// A card whose rectangle stands away from its origin, as a damaged record may have it.
class OffsetCard : public CWBEngTranslateEx
{
public:
    // The base constructor has finished by now, so the shift is applied to a complete card and
    // ends up in the record that recordOf() takes from it.
    OffsetCard() : CWBEngTranslateEx(0, true) { m_objRect.translate(300, 200); }
};

// Builds the event by hand and calls the card's handler directly. The scene takes no part, so its
// own hit testing and mouse grabbing do not decide who gets the event.
void mouse(CBaseObject *card, QEvent::Type type, const QPointF &scenePos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(scenePos);
    // The item position is worked out from the card's place at this moment, so a card that moved
    // or changed between two events still gets a matching pair of positions.
    event.setPos(card->mapFromScene(scenePos));
    // As in Qt's own events, a move has no button that caused it, while a press and a release name
    // the left one.
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    // The buttons still held: left during press and move, none once it is released.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    // Each event gives its own position as the button-down point, on moves and releases too, so
    // the distance from there to scenePos is zero. A drag must be measured from what the card kept
    // at the press.
    event.setButtonDownScenePos(Qt::LeftButton, scenePos);
    if (type == QEvent::GraphicsSceneMousePress)
        card->mousePressEvent(&event);
    else if (type == QEvent::GraphicsSceneMouseMove)
        card->mouseMoveEvent(&event);
    else
        card->mouseReleaseEvent(&event);
}

// Saves the card to bytes, the tests' measure of "nothing changed": two equal results mean that no
// saved field differs. State that save() leaves out needs a check of its own.
QByteArray recordOf(CKVRootObject *card)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is fixed because it decides how fonts, colours and strings are laid out;
    // readers of these bytes set the same one.
    out.setVersion(QDataStream::Qt_5_15);
    card->save(out);
    return bytes;
}

// Makes the smallest input SetSettingJson() is given here, an id and a value per row. The array
// keeps the order of the rows, which undoAndRedoRecordTheirChange relies on for its expected
// action numbers.
QString settingJson(const QList<QPair<QString, QString>> &rows)
{
    QJsonArray array;
    for (const auto &row : rows)
        array.append(QJsonObject{{QStringLiteral("id"), row.first}, {QStringLiteral("value"), row.second}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), array}}).toJson());
}

// Puts the entries together with nothing between them. "hello world" comes back whole because the
// card keeps the space in its list too.
QString joined(const QVector<QString> &words)
{
    QString text;
    for (const QString &w : words)
        text += w;
    return text;
}

} // namespace

// QtTest runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a data-driven test. A slot named with "_data" supplies the rows for its namesake.
class TestGlossboxCard : public QObject
{
    Q_OBJECT

private slots:
    // The engine is set on the class, not on a card, so one recorder hears the cards of every test
    // here.
    void initTestCase() { CWBEngTranslateEx::setSpeechEngine(&m_speech); }
    // The engine is a member of this object, so the class must let go of its address before the
    // object is gone.
    void cleanupTestCase() { CWBEngTranslateEx::setSpeechEngine(nullptr); }

    void init()
    {
        // A new fixture comes first, since the framework, document and page used below are fetched
        // after it and dropped with it.
        m_fixture = std::make_unique<fwtest::FrameworkFixture>();
        IFramework *framework = GetFramework();
        // Set before a test builds its card, so that the speaker icon can be found in the skin
        // folder.
        framework->setPathCallback(&skinPath);
        // The expected sizes, such as the 32 by 32 icon, hold at zoom one; one test below changes
        // the zoom to two.
        framework->setZoom(1, false);
        IDocument *doc = framework->newDocument(0, QString());
        framework->setCurrentDocument(doc);
        doc->setSize(QSizeF(1280, 720));
        m_page = doc->getCurrentPage();
        m_page->setRect(QRectF(0, 0, 1280, 720));
        // The recorder outlives the single test, so calls left by the one before are dropped here.
        m_speech.calls.clear();
    }

    void cleanup()
    {
        // The page pointer is borrowed from the document, so it is cleared before the fixture goes
        // away.
        m_page = nullptr;
        m_fixture.reset();
    }

    void factoryMakesANewCardShowingPhotograph()
    {
        CKVRootObject *obj = createObject_glossbox(0, 0, true);
        // The factory returns the root type; the cast proves that the object behind it is the word
        // card before its own methods are used.
        auto *card = dynamic_cast<CWBEngTranslateEx *>(obj);
        QVERIFY(card);
        QCOMPARE(card->GetType(), 11200);
        // The graphics item type is Qt's UserType plus the card's own number: 65536 + 11200 =
        // 76736.
        QCOMPARE(card->type(), 76736);
        QCOMPARE(card->getObjName(), QStringLiteral("wb engtranslate"));
        QVERIFY(card->isCreateFinished());
        QVERIFY(card->canDo(300));
        QCOMPARE(card->GetEnglishVector(), QVector<QString>{QStringLiteral("photograph")});
        QCOMPARE(card->GetProunceVector(), QVector<QString>{QStringLiteral("[fˈəʊtəɡɹˌaf]")});
        QString meaning;
        // Starts as false, so the check below passes only if GetDetailInfo() really wrote true.
        bool show = false;
        card->GetDetailInfo(meaning, show);
        QVERIFY(show);
        QVERIFY(meaning.contains(QStringLiteral("照片")));
        QCOMPARE(card->GetEnglishFont().family(), QStringLiteral("Calibri"));
        QCOMPARE(card->GetEnglishFont().pointSize(), 24);
        QCOMPARE(card->detailFont().pointSize(), 12);
        QCOMPARE(card->wordPen().color(), QColor(0, 0, 0, 255));
        QCOMPARE(card->phoneticPen().color(), QColor(49, 83, 250, 255));
        // The speaker icon comes from the skin folder given as a "file:///" address.
        QVERIFY(card->hasSpeakerImage());
        const QList<int> accepted = card->supportedActions();
        // These ids must be missing from the list, while the three after them, which set text,
        // word colour and phonetic colour, must be in it.
        for (int id : {2001, 2002, 2003, 2004, 2050, 2051})
            QVERIFY(!accepted.contains(id));
        for (int id : {5001, 5002, 5003})
            QVERIFY(accepted.contains(id));
        // The object came from the factory, so it is given back through Release() and not deleted
        // here.
        obj->Release();
    }

    void layoutPutsPhoneticUnderWordAndMeaningBelow()
    {
        CWBEngTranslateEx card(0, true);
        // value(0) gives an empty rectangle if the list is empty. The left edges would then agree
        // at 0, but the next check, 0 > 0, would still fail the test.
        const QRectF word = card.wordRects().value(0);
        const QRectF phonetic = card.phoneticRects().value(0);
        QCOMPARE(phonetic.left(), word.left());
        QVERIFY(phonetic.top() > word.bottom());
        // The icon sits 10 units right of the phonetic line, centred on it.
        const QRectF icon = card.speakerRect();
        QCOMPARE(icon.size(), QSizeF(32, 32));
        QCOMPARE(icon.left(), phonetic.right() + 10);
        // One unit of slack allows for rounding in the centring.
        QVERIFY(qAbs(icon.center().y() - phonetic.center().y()) <= 1);
        // The meaning block below the lines makes the card taller than they are.
        QVERIFY(card.getClientRect().bottom() > phonetic.bottom() + card.detailFont().pointSize());
        QVERIFY(card.getClientRect().right() >= icon.right());
        // The meaning's lines, drawn with a fallback font for the Chinese, fit in the card.
        QString meaning;
        bool show = true;
        card.GetDetailInfo(meaning, show);
        // The huge rectangle keeps the text from being limited by its bounds, and without a wrap
        // flag lines break just at the meaning's own line feeds. The result is the real height of
        // the block.
        const QRect drawn = QFontMetrics(card.detailFont())
                                .boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop, meaning);
        // The gap under the phonetic line is 0.4 of the word font's 24 points, 9.6 units. Gap and
        // text block together must end within the card, give or take one unit.
        QVERIFY(phonetic.bottom() + 0.4 * 24 + drawn.height() <= card.getClientRect().bottom() + 1);
        // The family resolves to a font of its own metrics where one is installed.
        QVERIFY(!QFontInfo(card.GetEnglishFont()).family().isEmpty());
        // Drawing goes through the off-screen picture without complaint.
        QImage canvas(card.getClientRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        card.OnQPainterDraw(&painter);
        // The painter must be finished before the picture is compared.
        painter.end();
        // Compares with a blank white picture of the same size and format. One differing pixel is
        // enough, so this shows that something was drawn, not that it looks right.
        QVERIFY(canvas != [&] { QImage white(canvas.size(), canvas.format()); white.fill(Qt::white); return white; }());
    }

    void aPhraseCentresTheIconOnTheMeaningBlock()
    {
        CWBEngTranslateEx card(0, true);
        QString text = QStringLiteral("hello, world");
        card.setContent(text, true, false);
        // Two words give three entries: what stands between them holds a place in the list as
        // well.
        QCOMPARE(card.GetEnglishVector().size(), 3);
        const QRectF icon = card.speakerRect();
        QCOMPARE(icon.size(), QSizeF(32, 32));
        // Below the phonetic line, beside the meaning block, inside the card.
        QVERIFY(icon.top() > card.phoneticRects().last().bottom());
        QVERIFY(card.getClientRect().contains(icon.center()));
    }

    void aLineFeedStartsANewLineUnderThePhonetics()
    {
        CWBEngTranslateEx card(0, true);
        QString text = QStringLiteral("cat\ndog");
        card.setContent(text, true, false);
        const QVector<QRectF> words = card.wordRects();
        const QVector<QRectF> phonetics = card.phoneticRects();
        // The line feed has index 1, so "dog" is entry 2; the checks below depend on that.
        QCOMPARE(words.size(), 3);
        QCOMPARE(words.at(2).left(), words.at(0).left());
        // Measured from the phonetic text and not from the word, as the second line has to clear
        // both rows of the first.
        QVERIFY(words.at(2).top() > phonetics.at(0).bottom());

        // A line feed alone is laid out the same whatever the card showed before.
        QString lineFeed = QStringLiteral("\n");
        card.setContent(lineFeed, true, false);
        CWBEngTranslateEx fresh(0, true);
        fresh.setContent(lineFeed, true, false);
        // One card showed "cat" and "dog" before, the other "photograph". Equal rectangles mean
        // that no measure of the earlier text was carried over.
        QCOMPARE(card.getClientRect(), fresh.getClientRect());
        QCOMPARE(card.speakerRect(), fresh.speakerRect());
    }

    void withoutTheMeaningOnlyTheWordLineIsLaidOut()
    {
        CWBEngTranslateEx card(0, true);
        const double withMeaning = card.getClientRect().height();
        QString meaning;
        bool show = true;
        card.GetDetailInfo(meaning, show);
        // The same meaning is handed back with the show flag off, so the change in height comes
        // from the flag and not from a different text.
        card.SetDetailInfo(meaning, false, true, false);
        const QFontMetrics metrics(card.GetEnglishFont());
        QVERIFY(card.getClientRect().height() < withMeaning);
        // What is left is one line of the word font plus 0.4 of its 24 points, 9.6 units; a
        // phonetic row left in the layout would break this.
        QVERIFY(qAbs(card.getClientRect().height() - (metrics.height() + 0.4 * 24)) <= 1);
        // With the meaning hidden the icon has no width, and the next check makes sure that its
        // centre is not inside the icon's on-screen rectangle either.
        QCOMPARE(card.speakerRect().width(), 0.0);
        QVERIFY(!card.speakerIconRect().contains(card.speakerRect().center()));
    }

    void resizeScalesTheFontsAndStopsAtSixPoints()
    {
        CWBEngTranslateEx card(0, true);
        const QSizeF size = card.laidOutSize();
        // Twice the size in both directions doubles the points: 24 becomes 48 for word and
        // phonetics, and 12 becomes 24 for the meaning.
        card.setSize(size * 2, false, false);
        QCOMPARE(card.GetEnglishFont().pointSize(), 48);
        QCOMPARE(card.GetPronunceFont().pointSize(), 48);
        QCOMPARE(card.detailFont().pointSize(), 24);

        QFont small = card.GetPronunceFont();
        // Brings the phonetic font to 12 points, so that halving the card would take it to 6, the
        // point where resizing stops.
        small.setPointSize(12);
        card.SetPronunceFont(small, true, false);
        const QByteArray before = recordOf(&card);
        card.setSize(card.laidOutSize() / 2, false, false);
        // The resize is refused as a whole: the phonetic font stays at 12, and the equal record
        // shows that the 48-point word font was not halved on its own.
        QCOMPARE(card.GetPronunceFont().pointSize(), 12);
        QCOMPARE(recordOf(&card), before);
    }

    void aClickOnTheIconSpeaksTheWords()
    {
        auto *card = new CWBEngTranslateEx(0, true);
        // Away from the page's origin, item and scene positions differ, so a handler that mixes
        // them up would miss the icon.
        QVERIFY(m_page->addObject(card, QPointF(100, 80), false, false));
        QString text = QStringLiteral("good morning");
        card->setContent(text, true, false);
        // Read after setContent(), because a new text is laid out anew and the icon moves with it.
        const QPointF icon = card->mapToScene(card->speakerIconRect().center());
        mouse(card, QEvent::GraphicsSceneMousePress, icon);
        mouse(card, QEvent::GraphicsSceneMouseRelease, icon);
        // One click gives exactly one pair, with stop first so that earlier speech ends before the
        // new text. The phrase is spoken as one string, its space included.
        QCOMPARE(m_speech.calls, (QStringList{QStringLiteral("stop"), QStringLiteral("say good morning")}));
        // Away from the icon nothing is read.
        m_speech.calls.clear();
        const QPointF word = card->mapToScene(card->wordRects().value(0).center());
        mouse(card, QEvent::GraphicsSceneMousePress, word);
        mouse(card, QEvent::GraphicsSceneMouseRelease, word);
        QVERIFY(m_speech.calls.isEmpty());
    }

    void aCornerDragResizesWithoutSpeaking()
    {
        auto *card = new CWBEngTranslateEx(0, true);
        QVERIFY(m_page->addObject(card, QPointF(100, 80), false, false));
        // The card is selected before the press on its corner, which is then expected to start a
        // resize.
        m_page->selectObject(card);
        QVERIFY(card->isSelected());
        const QPointF corner = card->mapToScene(card->getClientRect().bottomRight());
        // Taken before the drag, since the resize lays the card out again and moves the icon.
        const QPointF icon = card->mapToScene(card->speakerIconRect().center());
        const int fontBefore = card->GetEnglishFont().pointSize();
        mouse(card, QEvent::GraphicsSceneMousePress, corner);
        QCOMPARE(card->getCurrentAction(), int(CObjAction::ACT_RESIZE_BOTTOM_RIGHT));
        mouse(card, QEvent::GraphicsSceneMouseMove, corner + QPointF(60, 40));
        // Both moves are offsets from the first corner, so the drag ends at 120 by 80 and not at
        // the sum of the two.
        mouse(card, QEvent::GraphicsSceneMouseMove, corner + QPointF(120, 80));
        // Released over where the icon was: a resize still speaks nothing.
        mouse(card, QEvent::GraphicsSceneMouseRelease, icon);
        QVERIFY(m_speech.calls.isEmpty());
        QVERIFY(card->GetEnglishFont().pointSize() > fontBefore);
    }

    void theIconKeepsItsScreenSizeAtZoomTwo()
    {
        CWBEngTranslateEx card(0, true);
        const QRectF atOne = card.speakerIconRect();
        // The zoom changes after the card was laid out, so the second rectangle has to follow the
        // zoom of the moment and not a stored size.
        GetFramework()->setZoom(2, false);
        const QRectF atTwo = card.speakerIconRect();
        // 16 units at zoom two are 32 pixels on the screen, the same as 32 units at zoom one. The
        // centre stays put, so the icon shrinks about its middle.
        QCOMPARE(atTwo.size(), QSizeF(16, 16));
        QCOMPARE(atTwo.center(), atOne.center());
    }

    void doubleClickDoesNothing()
    {
        CWBEngTranslateEx card(0, true);
        const QByteArray before = recordOf(&card);
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseDoubleClick);
        card.mouseDoubleClickEvent(&event);
        QCOMPARE(recordOf(&card), before);
        QVERIFY(m_speech.calls.isEmpty());
    }

    void settingsRowsDescribeTheCard()
    {
        CWBEngTranslateEx card(0, true);
        QString json;
        QVERIFY(card.GetSettingJson(json));
        const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("settings")).toArray();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("idWordString"));
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("photograph"));
        // The pattern admits letters and spaces, and also an empty text.
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("validator")).toString(), QStringLiteral("[a-zA-Z ]*"));
        // Colours are written with alpha first: ff for opaque, then 000000 for black.
        QCOMPARE(rows.at(1).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("#ff000000"));
        QCOMPARE(rows.at(2).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("idSymbolColor"));
        // Hex 31, 53 and fa are 49, 83 and 250, the default phonetic colour the factory test
        // expects.
        QCOMPARE(rows.at(2).toObject().value(QStringLiteral("value")).toString(), QStringLiteral("#ff3153fa"));
    }

    void settingsApplyWithAndWithoutUndo_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::newRow("with undo") << true;
        QTest::newRow("without undo") << false;
    }

    void settingsApplyWithAndWithoutUndo()
    {
        QFETCH(bool, undo);
        auto *card = new CWBEngTranslateEx(0, true);
        QVERIFY(m_page->addObject(card, QPointF(10, 10), false, false));
        CUndoRedo *stack = CUndoRedo::GetInstance();
        // The stack is one shared instance. Clearing it after the card is on the page makes the
        // counts below cover nothing but the settings.
        stack->clear();
        const QString before = card->GetProunceVector().value(0);
        QVERIFY(card->SetSettingJson(settingJson({{QStringLiteral("idWordString"), QStringLiteral("elephant")},
                                                  {QStringLiteral("idWordColor"), QStringLiteral("#ffff0000")},
                                                  {QStringLiteral("idSymbolColor"), QStringLiteral("#ff00ff00")}}),
                                     false, undo));
        QCOMPARE(card->GetEnglishVector(), QVector<QString>{QStringLiteral("elephant")});
        // Just the word was sent; the card finds the phonetics and the meaning for it by itself.
        QVERIFY(card->GetProunceVector().value(0) != before);
        QString meaning;
        bool show = false;
        card->GetDetailInfo(meaning, show);
        QVERIFY(meaning.contains(QStringLiteral("大象")));
        QCOMPARE(card->wordPen().color(), QColor(255, 0, 0));
        QCOMPARE(card->phoneticPen().color(), QColor(0, 255, 0));
        if (!undo) {
            // Without undo the same changes reach the card, but no step is left on the stack.
            QCOMPARE(stack->count(), 0);
            return;
        }
        // One step holds the three changes.
        QCOMPARE(stack->count(), 1);
        QCOMPARE(stack->command(0)->text(), QStringLiteral("IDS_ITEM_SET_ATTRIBUTE"));
        // One child for each row, so a single undo takes back text and both colours together.
        QCOMPARE(stack->command(0)->childCount(), 3);
        stack->undo();
        QCOMPARE(card->GetEnglishVector(), QVector<QString>{QStringLiteral("photograph")});
        // The phonetics and the meaning must return with the old word, although no settings row
        // named them.
        QCOMPARE(card->GetProunceVector().value(0), before);
        card->GetDetailInfo(meaning, show);
        QVERIFY(meaning.contains(QStringLiteral("照片")));
        QCOMPARE(card->wordPen().color(), QColor(0, 0, 0));
        QCOMPARE(card->phoneticPen().color(), QColor(49, 83, 250));
        stack->redo();
        QCOMPARE(card->GetEnglishVector(), QVector<QString>{QStringLiteral("elephant")});
    }

    void oneTextChangeIsOneNamedStep()
    {
        auto *card = new CWBEngTranslateEx(0, true);
        QVERIFY(m_page->addObject(card, QPointF(10, 10), false, false));
        CUndoRedo *stack = CUndoRedo::GetInstance();
        stack->clear();
        QVERIFY(card->SetSettingJson(settingJson({{QStringLiteral("idWordString"), QStringLiteral("hello world")}}), false, true));
        QCOMPARE(stack->count(), 1);
        // A change with a single row carries the name of that change; the call with three rows
        // above gets the general attribute name instead.
        QCOMPARE(stack->command(0)->text(), QStringLiteral("Modify Content"));
        // Then the word colour: two steps, undone one by one.
        QVERIFY(card->SetSettingJson(settingJson({{QStringLiteral("idWordColor"), QStringLiteral("#ff0000ff")}}), false, true));
        QCOMPARE(stack->count(), 2);
        stack->undo();
        QCOMPARE(card->wordPen().color(), QColor(0, 0, 0));
        // Undoing the colour must leave the text alone. The phrase is stored as several entries,
        // hence the joined form.
        QCOMPARE(joined(card->GetEnglishVector()), QStringLiteral("hello world"));
        stack->undo();
        QCOMPARE(joined(card->GetEnglishVector()), QStringLiteral("photograph"));
    }

    void unknownRowsAndBadTextChangeNothing()
    {
        CWBEngTranslateEx card(0, true);
        const QByteArray before = recordOf(&card);
        // An unknown id is skipped and the call still answers true, whereas text that is not JSON
        // makes it answer false.
        QVERIFY(card.SetSettingJson(settingJson({{QStringLiteral("idSomethingElse"), QStringLiteral("x")}}), false, true));
        QVERIFY(!card.SetSettingJson(QStringLiteral("not json"), false, true));
        QCOMPARE(recordOf(&card), before);
        // An empty read-only stream: the id is refused without there being a value to read.
        QDataStream none(QByteArray{});
        QVERIFY(!card.SetAttribute(4711, none, false));
    }

    void snapshotAndRestore()
    {
        CWBEngTranslateEx card(0, true);
        QDataStream none(QByteArray{});
        // 2804 keeps the card's present state and 2805 below brings it back. Neither needs a
        // value, so an empty stream will do.
        QVERIFY(card.SetAttribute(2804, none, false));
        QColor red(Qt::red);
        card.setEnglistClr(red, true, false);
        QString text = QStringLiteral("elephant");
        card.setContent(text, true, false);
        QVERIFY(card.SetAttribute(2805, none, false));
        QCOMPARE(card.wordPen().color(), QColor(0, 0, 0));
        QCOMPARE(card.GetEnglishVector(), QVector<QString>{QStringLiteral("photograph")});
        // The phonetics return as well, though the text was changed and not they.
        QCOMPARE(card.GetProunceVector(), QVector<QString>{QStringLiteral("[fˈəʊtəɡɹˌaf]")});
    }

    void attributeAnswersZeroOnAWritableStream_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("text") << 5001;
        QTest::newRow("word colour") << 5002;
        QTest::newRow("phonetic colour") << 5003;
    }

    void attributeAnswersZeroOnAWritableStream()
    {
        QFETCH(int, id);
        CWBEngTranslateEx card(0, true);
        QByteArray bytes;
        {
            // The inner block ends this writer before a second stream opens the same bytes.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            // The value's type depends on the id: a string for 5001, a colour for the other two.
            if (id == 5001)
                out << QStringLiteral("cat");
            else
                out << QColor(Qt::blue);
        }
        // Open for both directions, since the value is read from the stream and the answer is
        // written back into the same bytes.
        QDataStream both(&bytes, QIODevice::ReadWrite);
        both.setVersion(QDataStream::Qt_5_15);
        QVERIFY(card.SetAttribute(id, both, false));
        // The answer replaces the start of the input. Before the call "cat" began with its byte
        // length, 00 00 00 06, and a colour with a nonzero byte for its kind, so four zeros can
        // only come from the card.
        QCOMPARE(bytes.left(4), QByteArray(4, '\0'));
        if (id == 5001)
            QCOMPARE(card.GetEnglishVector(), QVector<QString>{QStringLiteral("cat")});
        else
            QCOMPARE((id == 5002 ? card.wordPen() : card.phoneticPen()).color(), QColor(Qt::blue));
    }

    void recordedActionsReplay_data()
    {
        QTest::addColumn<int>("action");
        QTest::newRow("1001 content") << 1001;
        QTest::newRow("1002 word colour") << 1002;
        QTest::newRow("1003 phonetic colour") << 1003;
        QTest::newRow("1004 word font") << 1004;
        QTest::newRow("1005 phonetic font") << 1005;
        QTest::newRow("1006 dialog") << 1006;
    }

    void recordedActionsReplay()
    {
        QFETCH(int, action);
        RecordingCard source;
        QColor green(Qt::green);
        QFont big(QStringLiteral("Calibri"));
        big.setPointSize(40);
        QString text = QStringLiteral("hello world");
        switch (action) {
        case 1001:
            // The last argument asks for a recorded action; the calls that pass false there add
            // none.
            source.setContent(text, true, true);
            break;
        case 1002:
            source.setEnglistClr(green, true, true);
            break;
        case 1003:
            source.setPronunceClr(green, true, true);
            break;
        case 1004:
            source.SetEnglishFont(big, true, true);
            break;
        case 1005:
            source.SetPronunceFont(big, true, true);
            break;
        case 1006: {
            // Text and font are set unrecorded, so that the one action of this case is the
            // dialog's, which carries them together.
            source.setContent(text, false, false);
            source.SetEnglishFont(big, false, false);
            QString meaning;
            bool show = true;
            source.GetDetailInfo(meaning, show);
            source.RecordDlgInfoEx(text, big, source.GetPronunceFont(), meaning, false);
            // Recording does not itself hide the meaning on the source, so the flag sent as false
            // above is applied here; otherwise the two cards would differ in size at the end.
            source.SetDetailInfo(meaning, false, true, false);
            break;
        }
        }
        // Exactly one action: a missing record and a doubled one both fail here.
        QCOMPARE(source.actions.size(), 1);
        QCOMPARE(source.actions.at(0).first, action);
        // Starts from the default word, fonts and colours, so whatever matches the changed source
        // must have come from the payload.
        CWBEngTranslateEx replayed(0, true);
        QDataStream in(source.actions.at(0).second);
        in.setVersion(QDataStream::Qt_5_15);
        QVERIFY(replayed.DoPlaybackActionEx(action, in));
        QCOMPARE(replayed.GetEnglishVector(), source.GetEnglishVector());
        QCOMPARE(replayed.GetEnglishFont(), source.GetEnglishFont());
        QCOMPARE(replayed.GetPronunceFont(), source.GetPronunceFont());
        QCOMPARE(replayed.wordPen().color(), source.wordPen().color());
        QCOMPARE(replayed.phoneticPen().color(), source.phoneticPen().color());
        // Equal sizes show that the replay also laid the card out again and did not merely store
        // the values.
        QCOMPARE(replayed.getClientRect().size(), source.getClientRect().size());
        // A cut payload is refused.
        QDataStream cut(source.actions.at(0).second.left(3));
        // The card has to notice that the stream ran short and answer false; the same answer is
        // expected below for an action number it does not know.
        QVERIFY(!replayed.DoPlaybackActionEx(action, cut));
        QDataStream none(QByteArray{});
        QVERIFY(!replayed.DoPlaybackActionEx(999, none));
    }

    void undoAndRedoRecordTheirChange()
    {
        auto *card = new RecordingCard;
        QVERIFY(m_page->addObject(card, QPointF(10, 10), false, false));
        CUndoRedo *stack = CUndoRedo::GetInstance();
        stack->clear();
        // Two rows in a fixed order, text and then colour, which gives the recorded numbers their
        // expected order.
        QVERIFY(card->SetSettingJson(settingJson({{QStringLiteral("idWordString"), QStringLiteral("cat")},
                                                  {QStringLiteral("idWordColor"), QStringLiteral("#ff0000ff")}}),
                                     false, true));
        stack->undo();
        QVector<int> numbers;
        for (const auto &a : qAsConst(card->actions))
            numbers.append(a.first);
        // redo at the push: 1001, 1002; undo, last first: 1002, 1001.
        QCOMPARE(numbers, (QVector<int>{1001, 1002, 1002, 1001}));
    }

    void recordRoundTrips()
    {
        CWBEngTranslateEx source(0, true);
        QString text = QStringLiteral("hello, world");
        source.setContent(text, true, false);
        // An alpha of 200 shows up a record that would keep just red, green and blue.
        QColor colour(10, 20, 30, 200);
        source.setPronunceClr(colour, true, false);
        const QByteArray record = recordOf(&source);
        // Built with the second argument false, as a card that is to be filled from a record and
        // not to start with the default word.
        CWBEngTranslateEx back(0, false);
        QDataStream in(record);
        in.setVersion(QDataStream::Qt_5_15);
        QVERIFY(back.load(in));
        // Byte equality covers every field that is saved, including those without a check of their
        // own below.
        QCOMPARE(recordOf(&back), record);
        QCOMPARE(back.GetEnglishVector(), source.GetEnglishVector());
        QCOMPARE(back.phoneticPen().color(), colour);

        // The playback form carries the same fields.
        QByteArray playback;
        {
            QDataStream out(&playback, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_15);
            source.SavePropertyForPlayback(out);
        }
        // This card starts out showing "photograph", so the phrase can only have come from the
        // playback data.
        CWBEngTranslateEx played(0, true);
        QDataStream pin(playback);
        pin.setVersion(QDataStream::Qt_5_15);
        played.LoadPropertyForPlayback(pin);
        QCOMPARE(played.GetEnglishVector(), source.GetEnglishVector());
    }

    void aRecordLoadsToTheSameRecord()
    {
        // What a load makes, saved and loaded again, stays as it is (a refused
        // record puts the card's own record back this way).
        OffsetCard offset;
        // This record still has the rectangle shifted by 300 and 200.
        QByteArray record = recordOf(&offset);
        for (int round = 0; round < 2; ++round) {
            CWBEngTranslateEx card(0, false);
            QDataStream in(record);
            in.setVersion(QDataStream::Qt_5_15);
            QVERIFY(card.load(in));
            // Loading moves the rectangle back to the origin, in the first round from the shifted
            // place.
            QCOMPARE(card.getClientRect().topLeft(), QPointF());
            const QByteArray again = recordOf(&card);
            // The first round may differ from its input, because it puts the rectangle right. From
            // then on save and load must give the same bytes.
            if (round == 1)
                QCOMPARE(again, record);
            record = again;
        }
    }

    void damagedRecordsAreRefusedAndChangeNothing_data()
    {
        // A positive cut is the number of leading bytes kept; a negative one is the number dropped
        // from the end. The row with the huge count leaves it unused.
        QTest::addColumn<int>("cut");
        QTest::addColumn<bool>("hugeCount");
        QTest::newRow("cut in the base data") << 40 << false;
        QTest::newRow("cut in the fonts") << -120 << false;
        QTest::newRow("cut in the pens") << -30 << false;
        QTest::newRow("last byte missing") << -1 << false;
        QTest::newRow("huge word count") << 0 << true;
    }

    void damagedRecordsAreRefusedAndChangeNothing()
    {
        QFETCH(int, cut);
        QFETCH(bool, hugeCount);
        CWBEngTranslateEx source(0, true);
        QString text = QStringLiteral("elephant");
        source.setContent(text, true, false);
        QByteArray record = recordOf(&source);
        if (hugeCount) {
            // The word count follows the two fonts, after the base data: find it
            // as the 32-bit 1 before the string "elephant".
            QByteArray word;
            QDataStream w(&word, QIODevice::WriteOnly);
            w.setVersion(QDataStream::Qt_5_15);
            // QDataStream writes the high byte first, so the pattern is 00 00 00 01, then the
            // string's byte length, 16 for eight letters, then its text.
            w << quint32(1) << QStringLiteral("elephant");
            const int at = record.indexOf(word);
            // indexOf() gives -1 if the pattern is absent, which must fail here before the bytes
            // are overwritten.
            QVERIFY(at > 0);
            // The count becomes 7f ff 00 01, or 2147418113. It is still positive as a signed
            // number, so a test for negative counts alone would let it through.
            record[at] = char(0x7f);
            record[at + 1] = char(0xff);
        } else {
            // A negative cut is added to the size: -1 keeps all but the last byte.
            record = cut > 0 ? record.left(cut) : record.left(record.size() + cut);
        }
        // A card with content of its own, so that a load which stops halfway and leaves some
        // fields changed shows in the record comparison.
        CWBEngTranslateEx card(0, true);
        const QByteArray before = recordOf(&card);
        QDataStream in(record);
        in.setVersion(QDataStream::Qt_5_15);
        QVERIFY(!card.load(in));
        QCOMPARE(recordOf(&card), before);
    }

    void anUnplacedCardWaitsForItsPressAndRelease()
    {
        // With -1 as first argument the card starts unfinished, and the first press and release on
        // the page settle its place.
        auto *card = new CWBEngTranslateEx(-1, true);
        QVERIFY(!card->isCreateFinished());
        QVERIFY(m_page->addObject(card, QPointF(0, 0), false, false));
        mouse(card, QEvent::GraphicsSceneMousePress, QPointF(200, 150));
        mouse(card, QEvent::GraphicsSceneMouseRelease, QPointF(200, 150));
        QVERIFY(card->isCreateFinished());
        // The release that places the card must not count as a click on the icon.
        QVERIFY(m_speech.calls.isEmpty());
        // The card was added at the origin, so its top left corner at (200, 150) proves that the
        // press decided the position.
        QCOMPARE(card->mapToScene(card->getClientRect().topLeft()), QPointF(200, 150));
    }

private:
    // Made anew in init() and reset in cleanup(), so documents and cards do not carry over from
    // one test to the next.
    std::unique_ptr<fwtest::FrameworkFixture> m_fixture;
    // Not owned; valid between init() and cleanup().
    IKvPage *m_page = nullptr;
    // One object for the whole run, because the card class holds its address from initTestCase()
    // to cleanupTestCase().
    RecordingSpeech m_speech;
};

VMC_TEST_CLASS(TestGlossboxCard)
#include "tst_glossbox_card.moc"
