/*
 * Drives the art text controller against a real page of a started framework, while a fake window
 * stores what the controller publishes and logs the steps it asks for. The framework starts once
 * for the suite, with a factory that makes only art text; every test gets a new current document,
 * a blank window and a new controller. The tests insert text, hand in service replies or change
 * panel values, then read the outcome from the page's objects and the window's fields.
 */
#include "TestMain.h"

#include "objects/ArtTextController.h"
#include "objects/ArtTextHost.h"

#include "kvobjects/kvobjects.h"

#include <framework/IDocument.h>
#include <framework/IKvCallback.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QtTest>

namespace {

// The window side: a page of the framework, what the controller published,
// and which window steps it asked for, in order.
class FakeArtTextHost : public IArtTextHost
{
public:
    IKvPage *currentPage() override { return page; }
    // Reads the real page's selection, so page->selectObject in a test decides what the controller
    // finds here; no page or an empty selection gives null.
    CKVRootObject *selectedObject() override { return page ? page->getSelectedObjects().value(0) : nullptr; }
    bool selectionIsSvg() override { return false; }
    void enterSelectOperation() override { steps << QStringLiteral("select operation"); }
    void showSelectTool() override { steps << QStringLiteral("select tool"); }
    void afterToolChanged(int operation) override { steps << QStringLiteral("tool %1").arg(operation); }
    void adoptFramework(IFramework *framework) override { adopted = framework; }
    QVariantMap userOperRecord() override { return userRecord; }
    // A fixed point, which the insert test expects as the new object's position.
    QPointF nextInsertPoint() override { return QPointF(40, 30); }
    void publishShadowRecord(const QVariantMap &record) override { shadow = record; }
    void publishArtTextRecord(const QVariantMap &record) override { art = record; }
    void refreshArtTextRecord() override { steps << QStringLiteral("art record"); }
    void refreshTextRecord() override { steps << QStringLiteral("text record"); }
    void updateTextLayerName(CKVRootObject *, bool) override { steps << QStringLiteral("layer name"); }
    // Keeps the new values paired with the ones they replace and then applies the new ones, so a
    // test can check both the undo entry and the object.
    bool setAttributesUndoable(CKVRootObject *obj, const QVariantMap &attributes, const QVariantMap &old) override
    {
        undoSteps.append({attributes, old});
        return obj->setAllAttributes(attributes, true);
    }
    void showNotice(const QString &, const QString &text) override { notices << text; }
    // Returns at once instead of waiting for a user, and shares the notices list with showNotice,
    // so a test can count messages whichever way they were shown.
    int showMsgBox(const QString &, const QString &text, int, int) override
    {
        notices << text;
        return 0;
    }

    IKvPage *page = nullptr;
    IFramework *adopted = nullptr;
    QVariantMap userRecord;
    QVariantMap shadow;
    QVariantMap art;
    QStringList steps;
    QStringList notices;
    QList<QPair<QVariantMap, QVariantMap>> undoSteps;
};

// The program's object factory, as far as art text goes.
class ArtTextFactory : public IKvCallback
{
public:
    CKVRootObject *createObject(int type, unsigned kind, bool isNew, IKvPage *) override
    {
        return type == OT_ART_TEXT ? createObject_arttext(0, int(kind), isNew) : nullptr;
    }
    bool createItemFromStream(int, unsigned, QDataStream &, QGraphicsItem **, IKvPage *) override { return false; }
    bool setDefaultSpecialProperty(int, int, QDataStream &) override { return false; }
    int toolToObjectType(int) override { return OT_NO_OBJECT; }
    bool createFromJson(int, unsigned, QJsonObject &, QGraphicsItem **, IKvPage *) override { return false; }
    bool createFromStream(int, unsigned, QDataStream &, CKVRootObject **obj, IKvPage *) override
    {
        *obj = nullptr;
        return true;
    }
};

// Reads the values back from the object itself, so a check sees what it really holds and not just
// what the controller published.
QVariantMap attributesOfArtText(CKVRootObject *obj)
{
    QVariantMap map;
    obj->getAllAttributes(map);
    return map;
}

} // namespace

class TestArtTextController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
        // Set before init() makes the first document, so the factory is in place for the first art
        // text.
        m_framework->setObjectCallback(&m_factory);
    }

    void cleanupTestCase()
    {
        // Cleared before the release, as the factory is a member of this suite and the framework
        // shouldn't be left with a pointer to it.
        m_framework->setObjectCallback(nullptr);
        ReleaseFramework();
    }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        // Assigning a blank window wipes the steps, notices and records of the test before, while
        // the address handed to the controller below stays the same.
        m_host = FakeArtTextHost();
        m_host.page = m_document->getCurrentPage();
        m_art = std::make_unique<CArtTextController>(&m_host);
    }

    void cleanup()
    {
        // The controller is dropped while the document it worked on is still open.
        m_art.reset();
        m_framework->closeDocument(m_document);
    }

    // The remembered parameters shape the new art text; its shadow starts off
    // with the remembered colour made opaque.
    void insertTakesTheRememberedRecord()
    {
        m_host.userRecord = {{QStringLiteral("arttextparam"),
                              QVariantMap{{QStringLiteral("font_somehow"), true}, {QStringLiteral("pen_width"), 3}}},
                             {QStringLiteral("shadowparam"),
                              QVariantMap{{QStringLiteral("shadow_color"), QStringLiteral("#20102030")},
                                          {QStringLiteral("shadow_enable"), true}}}};
        m_art->doInsertArtText(QStringLiteral("Hello"));
        const QList<CKVRootObject *> art = artTexts();
        QCOMPARE(art.size(), 1);
        QCOMPARE(art.first()->getSize(), QSizeF(80, 500));
        QCOMPARE(art.first()->getPos(), QPointF(40, 30));
        QCOMPARE(attributesOfArtText(art.first()).value(QStringLiteral("pen_width")).toInt(), 3);
        QCOMPARE(m_host.art.value(QStringLiteral("text")).toString(), QStringLiteral("Hello"));
        // The remembered record says true, yet a new art text starts with its shadow off.
        QCOMPARE(m_host.shadow.value(QStringLiteral("shadow_enable")).toBool(), false);
        // The remembered colour is written as alpha, red, green, blue: 20 10 20 30 in hex. Red,
        // green and blue stay 16, 32 and 48, and alpha goes from 32 to 255.
        QCOMPARE(m_host.shadow.value(QStringLiteral("shadow_color")).value<QColor>(), QColor(16, 32, 48, 255));
        // The whole list is compared, so order counts: the select operation comes first and the
        // select tool is shown last.
        QCOMPARE(m_host.steps, (QStringList{"select operation", "art record", "select tool"}));
    }

    // Without a page the new object is given back and nothing is published.
    void insertWithoutPageAddsNothing()
    {
        m_host.page = nullptr;
        m_art->doInsertArtText(QStringLiteral("Hello"));
        QVERIFY(m_host.art.isEmpty());
        // Put back because artTexts() goes through m_host.page and would follow a null pointer;
        // the document stayed open all along.
        m_host.page = m_document->getCurrentPage();
        QVERIFY(artTexts().isEmpty());
    }

    // Generated text: one clause per line, sized and placed by the page, and
    // the window adopts the framework; an empty reply does nothing.
    void generatedTextFitsThePage()
    {
        // The empty reply goes first, while the log is still blank, so a step logged by it can't
        // be confused with those of the real insert.
        m_art->doInsertAIText(QString());
        QVERIFY(m_host.steps.isEmpty());
        m_art->doInsertAIText(QStringLiteral("One"));
        const QList<CKVRootObject *> art = artTexts();
        QCOMPARE(art.size(), 1);
        const QSizeF page = m_host.page->getSize();
        // For this one short clause the width is a sixth of the page's and the height a fifth: a
        // page of 1200 by 1000 would give 200 by 200.
        QCOMPARE(art.first()->getSize(), QSizeF(page.width() / 6, page.height() / 5));
        QCOMPARE(m_host.adopted, m_framework);
        QCOMPARE(m_host.art.value(QStringLiteral("textalignment")).toInt(), 0);
        // Only the presence of this step is checked, not its place in the log.
        QVERIFY(m_host.steps.contains(QStringLiteral("tool 91")));
    }

    // A material goes into the selected art text, unless a generated reply is
    // awaited: then it is new art text and the flag goes down.
    void writingMaterial_data()
    {
        QTest::addColumn<bool>("awaitingReply");
        QTest::addColumn<int>("artTexts");
        // The last column counts the art texts on the page afterwards: the old one alone, or the
        // old and the new.
        QTest::newRow("into the selection") << false << 1;
        QTest::newRow("awaited reply") << true << 2;
    }

    void writingMaterial()
    {
        QFETCH(bool, awaitingReply);
        QFETCH(int, artTexts);
        m_art->doInsertArtText(QStringLiteral("Old"));
        // The fetched artTexts hides the method of that name, hence this-> here and below.
        CKVRootObject *first = this->artTexts().value(0);
        QVERIFY(first);
        // Selected in both rows, so the flag alone decides whether this object is changed or
        // another one is added.
        m_host.page->selectObject(first);
        m_art->setAiTextFlag(awaitingReply);
        m_art->doInsertWritingMaterial(QStringLiteral("New"));
        QCOMPARE(this->artTexts().size(), artTexts);
        QCOMPARE(attributesOfArtText(first).value(QStringLiteral("text")).toString(),
                 awaitingReply ? QStringLiteral("Old") : QStringLiteral("New"));
        // Checked in both rows: in one the flag was down from the start, in the other the insert
        // has to lower it.
        QVERIFY(!m_art->aiTextFlag());
        QCOMPARE(m_host.steps.last(), QStringLiteral("text record"));
    }

    // Text generation is not available: the user is told and the flag goes
    // down, so the next material is not taken for a reply.
    void generationRequestIsRefused()
    {
        // Raised by hand as if a reply were awaited; otherwise the check below would pass without
        // aiText doing a thing.
        m_art->setAiTextFlag(true);
        m_art->aiText(QStringLiteral("getAIText"), 2);
        QVERIFY(!m_art->aiTextFlag());
        QCOMPARE(m_host.notices.size(), 1);
    }

    void serviceReplies_data()
    {
        QTest::addColumn<QString>("materialType");
        QTest::addColumn<QString>("msgType");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("artTexts");
        QTest::addColumn<int>("notices");
        // A like reply makes no art text; its result decides between silence and one notice.
        QTest::newRow("like within the count") << "" << "like" << "ok" << 0 << 0;
        QTest::newRow("like count exceeded") << "" << "like" << "exceed" << 0 << 1;
        // Two routes to one new object: the message type getAIArtText here, and getAIText with the
        // material type text_material in the next row.
        QTest::newRow("generated art text") << "" << "getAIArtText" << "Hi" << 1 << 0;
        QTest::newRow("generated material") << "text_material" << "getAIText" << "Hi" << 1 << 0;
        // A message type that isn't known is passed over without a notice, even though its result
        // holds text.
        QTest::newRow("unknown kind") << "" << "other" << "Hi" << 0 << 0;
    }

    void serviceReplies()
    {
        QFETCH(QString, materialType);
        QFETCH(QString, msgType);
        QFETCH(QString, result);
        QFETCH(int, artTexts);
        QFETCH(int, notices);
        m_art->onMessageSendResult(materialType, msgType, result);
        QCOMPARE(this->artTexts().size(), artTexts);
        QCOMPARE(m_host.notices.size(), notices);
    }

    // A preview changes the object only; a confirm is one undo step that
    // remembers the values it replaced.
    void panelChanges()
    {
        m_art->doInsertArtText(QStringLiteral("Panel"));
        CKVRootObject *obj = artTexts().value(0);
        QVERIFY(obj);
        m_host.page->selectObject(obj);
        // The current width is read and not assumed, so the checks are relative to it: from 3, the
        // preview gives 7 and the confirm 5.
        const int width = attributesOfArtText(obj).value(QStringLiteral("pen_width")).toInt();
        m_art->setArtTextParam({{QStringLiteral("action"), QStringLiteral("preview")},
                                {QStringLiteral("pen_width"), width + 4}});
        QVERIFY(m_host.undoSteps.isEmpty());
        QCOMPARE(attributesOfArtText(obj).value(QStringLiteral("pen_width")).toInt(), width + 4);
        // Without an action the change counts as confirmed.
        m_art->setArtTextParam({{QStringLiteral("pen_width"), width + 2}});
        QCOMPARE(m_host.undoSteps.size(), 1);
        // The old value is the one the object had just before the confirm, which is the previewed
        // width: 7 in the example above, not 3.
        QCOMPARE(m_host.undoSteps.first().second.value(QStringLiteral("pen_width")).toInt(), width + 4);
        QCOMPARE(m_host.art.value(QStringLiteral("pen_width")).toInt(), width + 2);
    }

    // Covers the null object, for which the rectangle comes back as it went in.
    void strokeWidthGrowsTheRect()
    {
        QCOMPARE(CArtTextController::extendStrokeWidth(QRectF(10, 10, 100, 50), nullptr), QRectF(10, 10, 100, 50));
    }

private:
    // Looks at the page afresh on each call, so a count taken after a step includes what that step
    // added. It needs a page in m_host.
    QList<CKVRootObject *> artTexts() const
    {
        QList<CKVRootObject *> found;
        for (CKVRootObject *obj : m_host.page->getAllObjects(true, false))
            if (obj->GetType() == OT_ART_TEXT)
                found.append(obj);
        return found;
    }

    ArtTextFactory m_factory;
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    FakeArtTextHost m_host;
    // Declared after m_host and so destroyed before it, as it works through the window's address.
    std::unique_ptr<CArtTextController> m_art;
};

VMC_TEST_CLASS(TestArtTextController)
#include "tst_arttextcontroller.moc"
