#include "TestMain.h"

#include "document/LayerListController.h"
#include "document/LayerListHost.h"
#include "document/LayerListModel.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// A layer whose mask and clip-mask states the test chooses.
class FlagObject : public CBaseObject
{
public:
    explicit FlagObject(int type) { setObjectType(type); }
    bool isClipMask() override { return clipMask; }
    // Having a body is what makes the object a mask, so setting the one field switches both
    // overrides; without it the base class answer is used.
    bool isMaskObject() override { return body != nullptr; }
    CKVRootObject *bodyObject() override { return body ? body : CBaseObject::bodyObject(); }

    bool clipMask = false;
    // Borrowed, not owned: make() also enters the body in m_loose, which releases it.
    CKVRootObject *body = nullptr;
};

// The window as the layer panel sees it.
class FakeWindow : public ILayerListHost
{
public:
    QWidget *windowWidget() override { return &widget; }
    int layerMaskType() const override { return maskType; }
    bool isPerspectiveWarp() const override { return perspective; }
    bool isWarpMode() const override { return warp; }
    // Keeps every call in order instead of the last value, so a test can see a repeated or missing
    // notification as well as a wrong one.
    void setDelEnabled(bool enabled) override { delEnabled.append(enabled); }
    QMenu *createLayerMenu(QWidget *) override { return nullptr; }

    QWidget widget;
    // -1 stands for no mask being edited; the data of windowEditsForbidDeleting uses 0 for an edit
    // in progress.
    int maskType = -1;
    bool perspective = false;
    bool warp = false;
    QList<bool> delEnabled;
};

// The flags in property order: composite, opacity, clip mask, layer style,
// add mask, merge, delete, clip mask checked, export image.
using Flags = QVector<bool>;

// Must list the flags in the order given above, since the data rows are compared by position. A
// new flag needs a place here, a column in every row and a larger count in nothingWithoutAPage.
Flags flagsOf(const CLayerListModel *model)
{
    return {model->enableComposite(), model->enableOpacity(), model->enableClipMask(),
            model->enableLayerStyle(), model->enableAddMask(),  model->enableMerge(),
            model->enableDelete(),    model->clipMaskChecked(), model->enableExportImage()};
}

} // namespace

Q_DECLARE_METATYPE(Flags)

class TestLayerEnableFlags : public QObject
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
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getPage(0);
        // A new window for each test, so the record of setDelEnabled calls starts empty and the
        // edit modes are off.
        m_window = std::make_unique<FakeWindow>();
        m_controller = new CLayerListController;
        // The window is set before the page, so it is already there when the controller begins to
        // work on a page.
        m_controller->setMainWindow(m_window.get());
        m_model = m_controller->getLayerListModel();
        m_controller->setCurrentPage(m_page);
    }

    void cleanup()
    {
        // The controller goes before the window whose plain pointer it was given, and both go
        // before the layers and the document.
        delete m_controller;
        m_window.reset();
        for (FlagObject *obj : qAsConst(m_loose))
            obj->Release();
        // The test object lives on through all tests, so released pointers left in the list would
        // be released again after the next one.
        m_loose.clear();
        m_framework->closeDocument(m_document);
    }

    void flagsBySelection_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<Flags>("flags");
        //                                  comp   opac   clip   style  mask   merge  del    clipOn export
        QTest::newRow("nothing") << "" << Flags{false, false, false, false, false, false, false, false, false};
        // The baseline for the other rows: a free image allows everything that works on one layer.
        // Merge is off with just one image, and clip mask is off for a layer that is not clipped.
        QTest::newRow("image") << "image" << Flags{true, true, false, true, true, false, true, false, true};
        QTest::newRow("locked image") << "locked" << Flags{false, false, false, false, false, false, false, false, false};
        // Hiding takes away composite, opacity, mask and export, but the layer style and deleting
        // stay.
        QTest::newRow("hidden image") << "hidden" << Flags{false, false, false, true, false, false, true, false, false};
        QTest::newRow("math tool") << "mathtool" << Flags{false, false, false, false, true, false, true, false, true};
        QTest::newRow("clip mask") << "clip" << Flags{true, true, true, true, true, false, true, true, false};
        // The selected object is the mask, yet the clip mask flags are on: they follow its body,
        // which is the clipped layer.
        QTest::newRow("mask of a clip mask") << "mask" << Flags{false, false, true, false, false, false, true, true, false};
        // With several layers the single-layer actions go off and merge comes on; delete and
        // export stay.
        QTest::newRow("two images") << "image,image" << Flags{false, false, false, false, false, true, true, false, true};
        // One locked layer is enough to turn off the actions for the whole selection.
        QTest::newRow("image and locked") << "image,locked" << Flags{false, false, false, false, false, false, false, false, false};
        QTest::newRow("program list") << "vplist" << Flags{true, true, false, true, true, false, false, false, false};
        QTest::newRow("program timer among others") << "image,vptimer" << Flags{false, false, false, false, false, false, false, false, false};
        // The group itself is not locked. The lock sits two levels down and still forbids deleting
        // and exporting, so the search has to go through all nested groups.
        QTest::newRow("group with a deeply locked member") << "lockedgroup" << Flags{true, true, false, true, true, false, false, false, false};
        // The other direction: the image is free but its group is locked, which also forbids
        // deleting and exporting.
        QTest::newRow("member of a locked group") << "lockedparent" << Flags{true, true, false, true, true, false, false, false, false};
        // In company the lock of the parent group does not forbid deleting, unlike in the row
        // above where the member is alone. Merge and export are off.
        QTest::newRow("member of a locked group among others") << "lockedparent,image" << Flags{false, false, false, false, false, false, true, false, false};
    }

    void flagsBySelection()
    {
        QFETCH(QString, selection);
        QFETCH(Flags, flags);
        QList<CKVRootObject *> objects;
        // A comma-separated list of kinds, for example "image,locked" for two layers. Skipping
        // empty parts turns the empty string of the first row into an empty selection instead of
        // one unknown kind.
        for (const QString &kind : selection.split(QLatin1Char(','), Qt::SkipEmptyParts))
            objects.append(make(kind));
        m_model->updateSelection(objects);
        QCOMPARE(flagsOf(m_model), flags);
    }

    void signalsOnlyForChangedFlags()
    {
        CKVRootObject *image = make(QStringLiteral("image"));
        // The spies start after the layer is on the page, so they count just what the selection
        // causes.
        QSignalSpy composite(m_model, &CLayerListModel::enableCompositeChanged);
        QSignalSpy opacity(m_model, &CLayerListModel::enableOpacityChanged);
        QSignalSpy merge(m_model, &CLayerListModel::enableMergeChanged);
        QSignalSpy remove(m_model, &CLayerListModel::enableDeleteChanged);
        m_model->updateSelection({image});
        QCOMPARE(composite.count(), 1);
        QCOMPARE(opacity.count(), 1);
        QCOMPARE(remove.count(), 1);
        // Merge was off before and stays off for a single image, so it must not signal.
        QCOMPARE(merge.count(), 0);
        // Recomputing with the same selection finds the same values, so the counts stay at 1 and
        // the window is not told a second time.
        m_model->updateEnableStates();
        QCOMPARE(composite.count(), 1);
        QCOMPARE(remove.count(), 1);
        QCOMPARE(m_window->delEnabled, QList<bool>{true});
    }

    void windowEditsForbidDeleting_data()
    {
        QTest::addColumn<int>("maskType");
        QTest::addColumn<bool>("perspective");
        QTest::newRow("mask being edited") << 0 << false;
        QTest::newRow("perspective warp") << -1 << true;
    }

    void windowEditsForbidDeleting()
    {
        QFETCH(int, maskType);
        QFETCH(bool, perspective);
        CKVRootObject *image = make(QStringLiteral("image"));
        m_model->updateSelection({image});
        QVERIFY(m_model->enableDelete());
        // Changing the window notifies nobody; the model asks it for its state when
        // updateEnableStates runs.
        m_window->maskType = maskType;
        m_window->perspective = perspective;
        m_model->updateEnableStates();
        QVERIFY(!m_model->enableDelete());
        // One entry from the selection and one from the recompute. The outer parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        QCOMPARE(m_window->delEnabled, (QList<bool>{true, false}));
    }

    void nothingWithoutAPage()
    {
        CKVRootObject *image = make(QStringLiteral("image"));
        m_controller->setCurrentPage(nullptr);
        // The selection is a valid image, so the missing page alone has to turn all nine flags
        // off.
        m_model->updateSelection({image});
        QCOMPARE(flagsOf(m_model), Flags(9, false));
        QVERIFY(!m_model->canSetToBeClipMask(0));
    }

    void lockChangeRefreshesMembersAndFlags()
    {
        CKVRootObject *group = m_page->createEmptyGroup(QStringLiteral("group"));
        CKVRootObject *inner = addToPage(OT_IMAGE);
        QVERIFY(m_page->moveObjectsInStack(group, nullptr, {inner}, false, QString(), false));
        // Members get rows of their own while their group is expanded; setting the page again
        // makes the model read the tree anew, with the group in row 0 and the image in row 1.
        group->setOtherParams(QStringLiteral("obj_expand"), true);
        m_controller->setCurrentPage(m_page);
        QCOMPARE(m_model->rowCount(), 2);
        m_model->updateSelection({inner});
        QVERIFY(m_model->enableDelete());

        group->setLocked(true, false, false);
        // Created after the lock is set, so that it records nothing but the signals of
        // onLayerLockChanged.
        QSignalSpy changed(m_model, &QAbstractItemModel::dataChanged);
        m_model->onLayerLockChanged(group);
        // First the member in row 1 with role 269 alone, then the group in row 0 with an empty
        // role list, which in Qt means that any role may have changed.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{269});
        QCOMPARE(changed.at(1).at(0).value<QModelIndex>().row(), 0);
        QVERIFY(changed.at(1).at(2).value<QVector<int>>().isEmpty());
        QVERIFY(!m_model->enableDelete());
        // The member was never locked itself; role 269 reports the lock it gets from its group.
        QCOMPARE(m_model->data(1, 269).toBool(), true);
    }

private:
    // Answers null if the page refuses the object, after releasing it, because then no page has
    // taken it over.
    CKVRootObject *addToPage(int type)
    {
        auto *obj = new FlagObject(type);
        if (!m_page->addObject(obj, QPointF(), false, false)) {
            obj->Release();
            return nullptr;
        }
        return obj;
    }

    // For objects that never get onto a page: no document frees them, so cleanup() does.
    FlagObject *loose(int type)
    {
        auto *obj = new FlagObject(type);
        m_loose.append(obj);
        return obj;
    }

    // Turns a kind name from the test data into a layer in that state. An unknown name, or a group
    // that could not be built, gives null, which would then stand in the selection.
    CKVRootObject *make(const QString &kind)
    {
        if (kind == QLatin1String("image"))
            return addToPage(OT_IMAGE);
        if (kind == QLatin1String("locked")) {
            CKVRootObject *obj = addToPage(OT_IMAGE);
            obj->setLocked(true, false, false);
            return obj;
        }
        if (kind == QLatin1String("hidden")) {
            CKVRootObject *obj = addToPage(OT_IMAGE);
            obj->setShowContent(false, false, false, false);
            return obj;
        }
        if (kind == QLatin1String("mathtool"))
            return addToPage(OT_MATH_TOOL);
        if (kind == QLatin1String("vplist"))
            return addToPage(OT_VP_LIST);
        if (kind == QLatin1String("vptimer"))
            return addToPage(OT_VP_TIMER);
        if (kind == QLatin1String("clip")) {
            FlagObject *obj = loose(OT_IMAGE);
            obj->clipMask = true;
            return obj;
        }
        if (kind == QLatin1String("mask")) {
            FlagObject *body = loose(OT_IMAGE);
            body->clipMask = true;
            // Just the mask is returned and selected; its clipped body is reached through
            // bodyObject().
            FlagObject *mask = loose(OT_IMAGE);
            mask->body = body;
            return mask;
        }
        if (kind == QLatin1String("lockedgroup")) {
            // A locked image two groups down, after a sibling group without one.
            CKVRootObject *outer = m_page->createEmptyGroup(QStringLiteral("outer"));
            CKVRootObject *plain = m_page->createEmptyGroup(QStringLiteral("plain"));
            CKVRootObject *free = addToPage(OT_IMAGE);
            CKVRootObject *holder = m_page->createEmptyGroup(QStringLiteral("holder"));
            CKVRootObject *locked = addToPage(OT_IMAGE);
            // Built from the inside out: each image goes into its group first, then both groups go
            // into the outer one. The lock follows last, when nothing has to be moved any more.
            if (!m_page->moveObjectsInStack(plain, nullptr, {free}, false, QString(), false)
                || !m_page->moveObjectsInStack(holder, nullptr, {locked}, false, QString(), false)
                || !m_page->moveObjectsInStack(outer, nullptr, {holder, plain}, false, QString(), false))
                return nullptr;
            locked->setLocked(true, false, false);
            return outer;
        }
        if (kind == QLatin1String("lockedparent")) {
            CKVRootObject *group = m_page->createEmptyGroup(QStringLiteral("group"));
            CKVRootObject *inner = addToPage(OT_IMAGE);
            if (!m_page->moveObjectsInStack(group, nullptr, {inner}, false, QString(), false))
                return nullptr;
            group->setLocked(true, false, false);
            return inner;
        }
        return nullptr;
    }

    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    std::unique_ptr<FakeWindow> m_window;
    CLayerListController *m_controller = nullptr;
    CLayerListModel *m_model = nullptr;
    QList<FlagObject *> m_loose;
};

VMC_TEST_CLASS(TestLayerEnableFlags)
#include "tst_document_layerenable.moc"
