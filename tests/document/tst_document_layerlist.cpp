/*
 * Exercises the layer list against a real framework, document and page. Each test gets its own
 * document, controller and model, adds objects to the page, and then reads the model's rows
 * through numeric roles. Row 0 is the topmost layer, and a folded group takes a single row.
 * Changes made to the page reach the rows through the controller: setting the page and changing
 * the selection act at once, while updateAllLayers() is deferred, so tests wait for it. A model
 * tester stays attached throughout and turns a broken row or signal rule into a test failure.
 */
#include "TestMain.h"

#include "document/LayerListController.h"
#include "document/LayerListModel.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A page object of a chosen type with an editable text attribute.
class LayerObject : public CBaseObject
{
public:
    explicit LayerObject(int type, const QString &text = QString()) : m_text(text) { setObjectType(type); }
    // The text leaves the object only through this map, so a row that shows it must have read the
    // object's attributes.
    bool getAllAttributes(QVariantMap &attributes) override
    {
        attributes.insert(QStringLiteral("text"), m_text);
        return true;
    }

private:
    QString m_text;
};

} // namespace

class TestLayerListModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    // Runs before each test, so no rows, selection or stacking carry over. The model comes from
    // the controller and is not created here. The tester watches it from the start, before a page
    // is set.
    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        m_controller = new CLayerListController;
        m_model = m_controller->getLayerListModel();
        m_tester = new QAbstractItemModelTester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    // Undoes init() in reverse: the tester goes while the model it watches still exists, and the
    // controller goes before the document whose page it shows.
    void cleanup()
    {
        delete m_tester;
        delete m_controller;
        m_framework->closeDocument(m_document);
    }

    void rolesInTheirOrder()
    {
        const QHash<int, QByteArray> roles = m_model->roleNames();
        // The count matches the span of the numbers checked below: 257 to 287 inclusive is 31
        // roles. Other tests use these bare numbers, so a role inserted in the middle would shift
        // them.
        QCOMPARE(roles.size(), 31);
        QCOMPARE(roles.value(257), QByteArray("objId"));
        QCOMPARE(roles.value(263), QByteArray("parentId"));
        QCOMPARE(roles.value(287), QByteArray("text_missing_font"));
        QCOMPARE(m_model->roleIds().value(QStringLiteral("obj_type")).toInt(), 264);
    }

    void groupsFoldedAndUnfolded()
    {
        CKVRootObject *bottom = add(OT_IMAGE, QStringLiteral("bottom"));
        CKVRootObject *group = m_page->createEmptyGroup(QStringLiteral("group"));
        QVERIFY(group);
        group->setOtherParams(QStringLiteral("object_name"), QStringLiteral("group"));
        CKVRootObject *inner = add(OT_IMAGE, QStringLiteral("inner"));
        // Moves the image into the group, so the page holds three top-level entries, with "inner"
        // below one of them.
        QVERIFY(m_page->moveObjectsInStack(group, nullptr, {inner}, false, QString(), false));
        CKVRootObject *top = add(OT_IMAGE, QStringLiteral("top"));

        m_controller->setCurrentPage(m_page);
        // Four objects give three rows, because the folded group hides its member. The object
        // added last comes first.
        QCOMPARE(names(), (QStringList{QStringLiteral("top"), QStringLiteral("group"), QStringLiteral("bottom")}));
        QCOMPARE(m_model->data(1, 266).toBool(), false);

        group->setOtherParams(QStringLiteral("obj_expand"), true);
        m_controller->updateAllLayers();
        // The refresh runs later from the event loop, so the names may be read only once nothing
        // is pending.
        QTRY_VERIFY(!m_controller->isRefreshPending());
        QCOMPARE(names(), (QStringList{QStringLiteral("top"), QStringLiteral("group"), QStringLiteral("inner"),
                                       QStringLiteral("bottom")}));
        QCOMPARE(m_model->data(2, 265).toInt(), 1);
        // Row 2 is now "inner", and its parent is given as the group's key. Row 0 lies outside any
        // group and answers with an invalid value, not an empty key.
        QCOMPARE(m_model->data(2, 263).toString(), group->getObjectKey());
        QVERIFY(!m_model->data(0, 263).isValid());
        QCOMPARE(m_model->data(2, 267).toBool(), true);
        Q_UNUSED(top)
        Q_UNUSED(bottom)
    }

    void selectionInsideAFoldedGroupUnfoldsIt()
    {
        CKVRootObject *group = m_page->createEmptyGroup(QStringLiteral("group"));
        CKVRootObject *inner = add(OT_IMAGE, QStringLiteral("inner"));
        QVERIFY(m_page->moveObjectsInStack(group, nullptr, {inner}, false, QString(), false));
        m_controller->setCurrentPage(m_page);
        QCOMPARE(m_model->rowCount(), 1);

        QSignalSpy handed(m_controller, &CLayerListController::selectedLayersChanged);
        // No wait follows, so the unfolding must happen inside this call: the one group row
        // becomes two, with the selected member at row 1 under its group.
        m_controller->onObjectSelectionChanged({inner});
        QCOMPARE(m_model->rowCount(), 2);
        QCOMPARE(m_model->rowOfObject(inner), 1);
        QCOMPARE(m_model->data(1, 261).toBool(), true);
        // Unfolding adds a row as well as selecting one, yet the selection may be announced only
        // once.
        QCOMPARE(handed.count(), 1);
        QCOMPARE(m_controller->getSelectedLayerModel()->rowCount(), 1);
        QCOMPARE(m_model->getSelLayerCounts(), 1);
    }

    void textLayerNamedByItsText_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QString>("name");
        QTest::newRow("by its text") << false << QStringLiteral("Hello");
        QTest::newRow("renamed by hand") << true << QStringLiteral("caption");
    }

    void textLayerNamedByItsText()
    {
        QFETCH(bool, renamed);
        QFETCH(QString, name);
        CKVRootObject *text = add(OT_TEXT, QStringLiteral("caption"), QStringLiteral("Hello"));
        // This flag decides between the two names the object carries: false shows its text,
        // "Hello", and true shows its object name, "caption".
        text->setOtherParams(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY"), renamed);
        m_controller->setCurrentPage(m_page);
        QCOMPARE(m_model->data(0, 258).toString(), name);
        QVERIFY(m_model->data(0, 259).toString().endsWith(QStringLiteral("image_text.svg")));
    }

    void identitiesAreKeys()
    {
        CKVRootObject *image = add(OT_IMAGE, QStringLiteral("picture"));
        m_controller->setCurrentPage(m_page);
        const QString key = image->getObjectKey();
        QCOMPARE(m_model->data(0, 257).toString(), key);
        const QString url = m_model->data(0, 259).toString();
        // The picture address identifies the layer by its key. The check further down makes sure
        // the object's memory address does not appear in it.
        QVERIFY2(url.startsWith(QStringLiteral("image://CodeImg/objectList?objId=") + key + QLatin1Char('&')),
                 qPrintable(url));
        QVERIFY(!url.contains(QString::number(quintptr(image))));
        m_controller->updateLayerItem(image, 0);
        // The object and its key are unchanged, but the URL must differ after an update, since QML
        // can serve an unchanged image URL from its cache.
        QVERIFY(m_model->data(0, 259).toString() != url);

        QSignalSpy histogram(m_model, &CLayerListModel::HistogramUrlChanged);
        m_model->setHistogramUrl(image);
        m_model->setHistogramUrl(image);
        // Naming the same image again is not dropped as a repeat: the two calls together give
        // three signals.
        QCOMPARE(histogram.count(), 3);
        QVERIFY(m_model->histogramUrl().contains(QStringLiteral("objId=") + key));
    }

    void rowsAnnouncedWhenGrowingAndShrinking()
    {
        m_controller->setCurrentPage(m_page);
        QCOMPARE(m_model->rowCount(), 0);
        QSignalSpy inserted(m_model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(m_model, &QAbstractItemModel::rowsRemoved);
        CKVRootObject *a = add(OT_IMAGE, QStringLiteral("a"));
        add(OT_IMAGE, QStringLiteral("b"));
        // Two requests within the pause make one refresh.
        m_controller->updateAllLayers();
        m_controller->updateAllLayers();
        QTRY_COMPARE(inserted.count(), 1);
        // The signal's arguments are parent, first and last, so 0 and 1 mean that both new rows
        // arrive as one range rather than as two insertions.
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);

        QVERIFY(m_page->removeObject(a, false));
        m_controller->updateAllLayers();
        QTRY_COMPARE(removed.count(), 1);
        // "b" was added later and sits at row 0, so removing "a" takes away row 1.
        QCOMPARE(removed.at(0).at(1).toInt(), 1);
        QCOMPARE(m_model->rowCount(), 1);
        QCOMPARE(names(), QStringList{QStringLiteral("b")});
    }

    void outOfRangeAnswersNothing()
    {
        add(OT_IMAGE, QStringLiteral("a"));
        // The page already holds an object, but the controller has not been given the page, so
        // even row 0 is out of range.
        QVERIFY(!m_model->data(0, 257).isValid());
        m_controller->setCurrentPage(m_page);
        // With one row present, these calls try a row past the end, a negative row, an unknown
        // role and no role at all. Each must answer with an invalid value.
        QVERIFY(!m_model->data(5, 257).isValid());
        QVERIFY(!m_model->data(-1, 257).isValid());
        QVERIFY(!m_model->data(0, 999).isValid());
        QVERIFY(!m_model->data(0).isValid());
        QVERIFY(!m_model->getLayerObject(1));
        // Nothing is compared here; the call only has to return for a row that does not exist.
        m_model->showLayer(7, false);
        m_controller->setCurrentPage(nullptr);
        QCOMPARE(m_model->rowCount(), 0);
    }

    void hidingAGroupRefreshesItsMembers()
    {
        CKVRootObject *group = m_page->createEmptyGroup(QStringLiteral("group"));
        CKVRootObject *inner = add(OT_IMAGE, QStringLiteral("inner"));
        QVERIFY(m_page->moveObjectsInStack(group, nullptr, {inner}, false, QString(), false));
        group->setOtherParams(QStringLiteral("obj_expand"), true);
        m_controller->setCurrentPage(m_page);
        QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
        m_model->showLayer(0, false);
        QVERIFY(!group->isShowContent());
        // Only the group was hidden, yet its member at row 1 must report false for the same role.
        QCOMPARE(m_model->data(1, 270).toBool(), false);
        QCOMPARE(changed.count(), 2);
        // The third signal argument lists the changed roles. Naming just 270 spares views from
        // rereading the rest of the row.
        QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{270});
    }

private:
    // Puts a named object on top of the page. Once added it belongs to the page; if the page
    // refuses it, it is still the test's own and is released here.
    CKVRootObject *add(int type, const QString &name, const QString &text = QString())
    {
        auto *obj = new LayerObject(type, text);
        obj->setOtherParams(QStringLiteral("object_name"), name);
        if (!m_page->addObject(obj, QPointF(), false, false)) {
            obj->Release();
            return nullptr;
        }
        return obj;
    }

    // Reads role 258 from row 0 down, so the list runs from the topmost layer to the lowest.
    QStringList names() const
    {
        QStringList list;
        for (int row = 0; row < m_model->rowCount(); ++row)
            list.append(m_model->data(row, 258).toString());
        return list;
    }

    // The framework lives for the whole class; the pointers below it are set again by init() for
    // each test.
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CLayerListController *m_controller = nullptr;
    CLayerListModel *m_model = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

VMC_TEST_CLASS(TestLayerListModel)
#include "tst_document_layerlist.moc"
