/*
 * Checks how a parameter command for canvas objects is redone and undone against a real framework.
 * The framework starts once for the class, while each test gets a new document whose first page
 * holds the objects it adds. A command takes objects with their new and old maps, and the tests
 * then read the objects' parameters back. The command reports its objects by key, and one that has
 * left the page must not stop the others.
 */
#include "TestMain.h"

#include "canvas/commands/OtherParamCommand.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QtTest>

namespace {

class ParamObject : public CBaseObject
{
public:
    explicit ParamObject(int type) { setObjectType(type); }
};

QVariantMap named(const QString &name)
{
    return {{QStringLiteral("object_name"), name}};
}

} // namespace

class TestOtherParamCommand : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        // Qt Test calls this before each test function and data row, so objects and parameters of
        // one run do not reach the next.
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
    }

    void cleanup() { m_framework->closeDocument(m_document); }

    void renameUndoneAndRedone()
    {
        CKVRootObject *obj = add(OT_TEXT);
        obj->setOtherParams(QStringLiteral("object_name"), QStringLiteral("old"));
        QVariantMap after = named(QStringLiteral("new"));
        // Present in the new map but not in the old one, so undo has to make it read false again;
        // a missing key also reads false through toBool().
        after.insert(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY"), true);
        COtherParamCommand command(obj, after, named(QStringLiteral("old")), nullptr, COtherParamCommand::LayerName);
        QCOMPARE(command.keys(), QStringList{obj->getObjectKey()});
        QCOMPARE(command.text(), QStringLiteral("IDS_IMAGE_ADJUST_ATTRIBUTE"));
        command.redo();
        QCOMPARE(obj->getOtherParams().value(QStringLiteral("object_name")).toString(), QStringLiteral("new"));
        QCOMPARE(obj->getOtherParams().value(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY")).toBool(), true);
        command.undo();
        QCOMPARE(obj->getOtherParams().value(QStringLiteral("object_name")).toString(), QStringLiteral("old"));
        QCOMPARE(obj->getOtherParams().value(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY")).toBool(), false);
    }

    // The object left the page (the page frees it) before the command ran again.
    void goneObjectIsPassedOver()
    {
        CKVRootObject *kept = add(OT_IMAGE);
        CKVRootObject *gone = add(OT_IMAGE);
        // Copied while the object is alive, since the pointer must not be used once the page has
        // removed it.
        const QString goneKey = gone->getObjectKey();
        COtherParamCommand command({kept, gone}, {named(QStringLiteral("k1")), named(QStringLiteral("g1"))},
                                   {named(QStringLiteral("k0")), named(QStringLiteral("g0"))}, nullptr,
                                   COtherParamCommand::WholeMap);
        QCOMPARE(command.keys().size(), 2);
        QVERIFY(m_page->removeObject(gone, false));
        QVERIFY(!COtherParamCommand::findObject(goneKey));
        // The command still holds two keys here; the missing one is skipped and the maps stay
        // paired, so kept gets k1 and not g1.
        command.redo();
        QCOMPARE(kept->getOtherParams().value(QStringLiteral("object_name")).toString(), QStringLiteral("k1"));
        command.undo();
        QCOMPARE(kept->getOtherParams().value(QStringLiteral("object_name")).toString(), QStringLiteral("k0"));
    }

    void mismatchedListsRecordNothing_data()
    {
        QTest::addColumn<int>("newCount");
        QTest::addColumn<int>("oldCount");
        QTest::newRow("fewer new maps") << 0 << 1;
        QTest::newRow("fewer old maps") << 1 << 0;
    }

    // With one object, the rows give 0 new and 1 old map, then 1 new and 0 old. Either gap makes
    // the command keep no key, so redo cannot write x to the object.
    void mismatchedListsRecordNothing()
    {
        QFETCH(int, newCount);
        QFETCH(int, oldCount);
        CKVRootObject *obj = add(OT_IMAGE);
        QList<QVariantMap> after;
        QList<QVariantMap> before;
        for (int i = 0; i < newCount; ++i)
            after.append(named(QStringLiteral("x")));
        for (int i = 0; i < oldCount; ++i)
            before.append(named(QStringLiteral("y")));
        COtherParamCommand command({obj}, after, before, nullptr, COtherParamCommand::WholeMap);
        QVERIFY(command.keys().isEmpty());
        command.redo();
        QVERIFY(!obj->getOtherParams().contains(QStringLiteral("object_name")));
    }

    void nullAndUnknownKeysDoNothing()
    {
        // A null object yields a command without keys, so redo and undo have nothing to work on.
        COtherParamCommand none(nullptr, named(QStringLiteral("x")), named(QStringLiteral("y")), nullptr, 0);
        QVERIFY(none.keys().isEmpty());
        none.redo();
        none.undo();
        QVERIFY(!COtherParamCommand::findObject(QStringLiteral("999999999")));
        QVERIFY(!COtherParamCommand::findObject(QString()));
    }

private:
    // Puts a new object on the current page, which then owns it. If the page refuses it, the
    // reference is released here and null is returned.
    CKVRootObject *add(int type)
    {
        auto *obj = new ParamObject(type);
        if (!m_page->addObject(obj, QPointF(), false, false)) {
            obj->Release();
            return nullptr;
        }
        return obj;
    }

    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
};

VMC_TEST_CLASS(TestOtherParamCommand)
#include "tst_canvas_otherparamcommand.moc"
