/*
 * Asks CLayerNameManager for new names against a real framework document and compares the text it
 * returns. One framework serves the whole class, while init and cleanup give every test and every
 * data row a new document, so the remembered numbers start over each time. addNamed puts objects
 * on the page as names already taken. The counter and the base name live in document properties,
 * which some tests read or write directly.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QtTest>

// Default layer names: numbers remembered by the document, freed numbers given
// again, numbers already on the page skipped, and stored values from a file
// taken only within bounds.
class LayerNameManagerTest : public QObject
{
    Q_OBJECT

private:
    IFramework *fw = nullptr;
    // Both pointers are valid only between init and cleanup; closing the document ends the page
    // too.
    IDocument *doc = nullptr;
    IKvPage *page = nullptr;

    // The type matters, because group numbers are worked out from groups alone. The object is
    // returned so that a test can take it off the page again.
    CKVRootObject *addNamed(int type, const QString &name)
    {
        auto *obj = new fwtest::FakeObject(type);
        obj->setOtherParams(QStringLiteral("object_name"), name);
        page->addObject(obj, QPointF(), false, false);
        return obj;
    }

private slots:
    void initTestCase()
    {
        fw = CreateFramework(0);
        // The default names are static, so setting them once before the first test covers all
        // documents; the expected names below depend on them.
        CLayerNameManager::setDefaultName(QStringLiteral("Blank image"), QStringLiteral("Group"));
    }

    void init()
    {
        doc = fw->newDocument(0, QString());
        page = doc->getCurrentPage();
    }

    void cleanup() { fw->closeDocument(doc); }

    void cleanupTestCase() { ReleaseFramework(); }

    void numbersFollowTheDocument()
    {
        QCOMPARE(CLayerNameManager::getNewBlankImageName(page), QStringLiteral("Blank image 1"));
        QCOMPARE(CLayerNameManager::getNewBlankImageName(page), QStringLiteral("Blank image 2"));
        // The property holds the next number to try, not the last one given: after 1 and 2 it is
        // 3.
        QCOMPARE(doc->getProperty(QStringLiteral("layer_name_maxno")).toInt(), 3);
        QCOMPARE(doc->getProperty(QStringLiteral("default_layer_name")).toString(), QStringLiteral("Blank image"));
    }

    void aFreedNumberIsGivenAgain()
    {
        addNamed(OT_IMAGE, QStringLiteral("Blank image 1"));
        addNamed(OT_IMAGE, QStringLiteral("Blank image 2"));
        CKVRootObject *third = addNamed(OT_IMAGE, QStringLiteral("Blank image 3"));
        QVERIFY(page->removeObject(third, false));
        // The object has to leave the page before its number can come back. With it still there, 3
        // would be skipped as taken.
        CLayerNameManager::setNextNumber(doc, 3);
        QCOMPARE(CLayerNameManager::getNewBlankImageName(page), QStringLiteral("Blank image 3"));
    }

    void numbersOnThePageAreSkipped()
    {
        addNamed(OT_IMAGE, QStringLiteral("Blank image 1"));
        addNamed(OT_IMAGE, QStringLiteral("Blank image 2"));
        // No name was asked for before, so the search begins at 1 and passes over 1 and 2.
        QCOMPARE(CLayerNameManager::getNewBlankImageName(page), QStringLiteral("Blank image 3"));
    }

    void storedValuesOutOfBoundsAreIgnored_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("name");
        QTest::newRow("negative") << QVariant(-5) << QStringLiteral("Blank image 1");
        // 2^40 does not fit a 32-bit int, and cutting it down would give 0. It has to be ignored
        // like the negative value, and numbering starts at 1.
        QTest::newRow("huge") << QVariant(qlonglong(1) << 40) << QStringLiteral("Blank image 1");
        QTest::newRow("text") << QVariant(QStringLiteral("many")) << QStringLiteral("Blank image 1");
        // A value within bounds is taken as it stands, even though 1 to 6 are free on the page.
        QTest::newRow("seven") << QVariant(7) << QStringLiteral("Blank image 7");
    }

    void storedValuesOutOfBoundsAreIgnored()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, name);
        doc->setProperty(QStringLiteral("layer_name_maxno"), stored);
        QCOMPARE(CLayerNameManager::getNewBlankImageName(page), name);
    }

    void theDocumentsOwnNameIsUsed()
    {
        doc->setProperty(QStringLiteral("default_layer_name"), QStringLiteral("Ebene"));
        QCOMPARE(CLayerNameManager::getNewBlankImageName(page), QStringLiteral("Ebene 1"));
        doc->setProperty(QStringLiteral("default_layer_name"), QString(500, QLatin1Char('x')));
        // 500 characters are too many, so the default name is used instead. The counter carries on
        // regardless of the name: "Ebene 1" used up 1, hence 2.
        QCOMPARE(CLayerNameManager::getNewBlankImageName(page), QStringLiteral("Blank image 2"));
    }

    void groupNamesGoAboveTheLargest()
    {
        addNamed(OT_GROUP, QStringLiteral("Group 4"));
        // An image does not count for groups despite its name: the largest group number is 4, so
        // the next is 5 and not 10. The free numbers 1 to 3 are not filled either.
        addNamed(OT_IMAGE, QStringLiteral("Group 9"));
        QCOMPARE(CLayerNameManager::getNewGroupName(page), QStringLiteral("Group 5"));
        // No group on the page has this prefix, so its numbering starts at 1, apart from that of
        // "Group".
        QCOMPARE(CLayerNameManager::getNewAIGCGroupName(QStringLiteral("AIGCGroup"), page),
                 QStringLiteral("AIGCGroup 1"));
        // Without a page there are no names to look at, and the first number is given.
        QCOMPARE(CLayerNameManager::getNewGroupName(nullptr), QStringLiteral("Group 1"));
    }

    void numberAfterPrefix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("spaced") << QStringLiteral("Blank image 12") << 12;
        QTest::newRow("joined") << QStringLiteral("Blank image3") << 3;
        QTest::newRow("other prefix") << QStringLiteral("Picture 3") << -1;
        QTest::newRow("no number") << QStringLiteral("Blank image") << -1;
        // The sign makes the name count as having no number; it is read neither as -3 nor as 3.
        QTest::newRow("signed") << QStringLiteral("Blank image -3") << -1;
        QTest::newRow("letters") << QStringLiteral("Blank image 3a") << -1;
        // The digits are valid but exceed the largest 32-bit int, 2147483647, so the result is -1
        // and not a wrapped number.
        QTest::newRow("too large") << QStringLiteral("Blank image 99999999999") << -1;
    }

    void numberAfterPrefix()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        // -1 stands for any name that is not the prefix followed by plain digits, with or without
        // a space between them.
        QCOMPARE(CLayerNameManager::numberAfterPrefix(name, QStringLiteral("Blank image")), number);
    }
};

VMC_TEST_CLASS(LayerNameManagerTest)
#include "tst_layer_names.moc"
