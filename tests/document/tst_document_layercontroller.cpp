/*
 * Exercises the layer list controller against a real framework, document and page, without a
 * window or a panel. The framework is started once for the whole class, while each test or data
 * row gets its own document, first page and controller. Tests put layers on the page directly, so
 * they pass the page to the controller, or report an added object to it, by hand before they check
 * names, selection and row count. The last two tests check that the controller drops its page when
 * the document closes or the page is removed.
 */
#include "TestMain.h"

#include "document/LayerListController.h"
#include "document/LayerListModel.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/LayerNameManager.h>
#include <framework/ObjectTypes.h>

#include <QtTest>

namespace {

// A text layer whose text can be read as the attribute "text".
class ControllerTextObject : public CBaseObject
{
public:
    // The type is set through the base class, because the controller tells layers apart by object
    // type and this one class plays texts, images and shapes alike.
    explicit ControllerTextObject(int type, const QString &text) : m_text(text) { setObjectType(type); }
    bool getAllAttributes(QVariantMap &attributes) override
    {
        attributes.insert(QStringLiteral("text"), m_text);
        return true;
    }
    // Writes the base class field directly; the svg row of the shape test needs a sub type as well
    // as a type.
    void setSubTypeForTest(int subType) { m_nSubType = subType; }

private:
    QString m_text;
};

} // namespace

// The layer list controller on its own: names, default names of new layers,
// and pages that go away under it.
class TestLayerListController : public QObject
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
        // A fresh document per test also gives fresh layer numbering, which the expected names
        // such as "Text 1" rely on.
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_controller = new CLayerListController;
    }

    void cleanup()
    {
        // The controller goes first, while the page it may still point to exists.
        delete m_controller;
        // Null when the test has already closed the document itself, as aClosedPageIsLetGo does;
        // closing it again here would use a dead pointer.
        if (m_document)
            m_framework->closeDocument(m_document);
        m_document = nullptr;
    }

    void renamingATextLayerStopsFollowingItsText()
    {
        auto *text = new ControllerTextObject(OT_TEXT, QStringLiteral("Hello"));
        // The stored name differs from the text on purpose: the first check gets "Hello", so an
        // unrenamed text layer shows its text and not its object_name.
        text->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Text 1"));
        QVERIFY(m_page->addObject(text, QPointF(), false, false));
        m_controller->setCurrentPage(m_page);
        QCOMPARE(m_controller->getLayerName(text), QStringLiteral("Hello"));
        // Row 0 is the text, the one layer on the page. Renaming sets the manual-change key, and
        // from then on the given name wins over the text.
        m_controller->setLayerName(0, QStringLiteral("caption"));
        QCOMPARE(text->getOtherParams(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY")).toBool(), true);
        QCOMPARE(m_controller->getLayerName(text), QStringLiteral("caption"));
        // Role 258 of the model has to give the same name as getLayerName, or the list would show
        // something else than the controller reports.
        QCOMPARE(m_controller->getLayerListModel()->data(0, 258).toString(), QStringLiteral("caption"));
    }

    void newLayersWithoutANameGetOne()
    {
        // Fixes the counter, so that the first unnamed image must become number 1.
        CLayerNameManager::setNextNumber(m_document, 1);
        m_controller->setCurrentPage(m_page);
        auto *unnamed = new ControllerTextObject(OT_IMAGE, QString());
        QVERIFY(m_page->addObject(unnamed, QPointF(), false, false));
        m_controller->onObjectAdded(unnamed);
        QCOMPARE(unnamed->getOtherParams(QStringLiteral("object_name")).toString(),
                 CLayerNameManager::blankImageName() + QStringLiteral(" 1"));
        auto *named = new ControllerTextObject(OT_IMAGE, QString());
        named->setOtherParams(QStringLiteral("object_name"), QStringLiteral("mine"));
        auto *loaded = new ControllerTextObject(OT_IMAGE, QString());
        QVERIFY(m_page->addObject(named, QPointF(), false, false));
        QVERIFY(m_page->addObject(loaded, QPointF(), false, false));
        // Goes over the whole page: "mine" is kept and uses up no number, so the next unnamed
        // image gets 2, not 3.
        m_controller->nameUnnamedLayers(m_page);
        QCOMPARE(named->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("mine"));
        QCOMPARE(loaded->getOtherParams(QStringLiteral("object_name")).toString(),
                 CLayerNameManager::blankImageName() + QStringLiteral(" 2"));
    }

    // A drawn shape or a text is named by its kind, numbered among its kind.
    void newShapesAreNamedByTheirKind_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("subType");
        QTest::addColumn<QString>("name");
        QTest::newRow("svg shape") << int(OT_SVG) << int(OT_SVG_SHAPE) << "Shape";
        QTest::newRow("vector shape") << int(OT_MATH) << 0 << "Shape";
        QTest::newRow("text") << int(OT_TEXT) << 0 << "Text";
    }

    void newShapesAreNamedByTheirKind()
    {
        QFETCH(int, type);
        QFETCH(int, subType);
        QFETCH(QString, name);
        m_controller->setCurrentPage(m_page);
        // Two rounds show the counting. Each data row starts with a new document, so both shape
        // rows expect "Shape 1" and then "Shape 2".
        for (int n = 1; n <= 2; ++n) {
            auto *obj = new ControllerTextObject(type, QString());
            obj->setSubTypeForTest(subType);
            QVERIFY(m_page->addObject(obj, QPointF(), false, false));
            m_controller->onObjectAdded(obj);
            QCOMPARE(obj->getOtherParams(QStringLiteral("object_name")).toString(),
                     name + QLatin1Char(' ') + QString::number(n));
        }
    }

    void aClosedPageIsLetGo()
    {
        auto *obj = new ControllerTextObject(OT_IMAGE, QString());
        QVERIFY(m_page->addObject(obj, QPointF(), false, false));
        m_page->selectObject(obj);
        m_controller->setCurrentPage(m_page);
        QCOMPARE(m_controller->getSelectedLayers().size(), 1);
        // The document closes without the controller being told.
        m_framework->closeDocument(m_document);
        m_document = nullptr;
        QVERIFY(!m_controller->currentPage());
        // A refresh asked for after the page is gone must still finish. It runs later from the
        // event loop, hence the polling on the next line, and must leave an empty list.
        m_controller->updateAllLayers();
        QTRY_VERIFY(!m_controller->isRefreshPending());
        QCOMPARE(m_controller->layerCount(), 0);
        QVERIFY(m_controller->getSelectedLayers().isEmpty());
    }

    void removePageForgetsOnlyTheCurrentPage()
    {
        m_controller->setCurrentPage(m_page);
        IKvPage *other = m_document->createPage();
        QVERIFY(other && m_document->insertPage(1, other));
        // Removing a page that is not the current one must leave the current page alone.
        m_controller->removePage(other);
        QCOMPARE(m_controller->currentPage(), m_page);
        m_controller->removePage(m_page);
        QVERIFY(!m_controller->currentPage());
    }

private:
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CLayerListController *m_controller = nullptr;
};

VMC_TEST_CLASS(TestLayerListController)
#include "tst_document_layercontroller.moc"
