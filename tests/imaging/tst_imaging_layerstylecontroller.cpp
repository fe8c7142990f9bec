// The layer-style controller over a small fake window: the blend options'
// base map, deferred and immediate previews, one undo step per confirm, the
// way back on cancel, and the relays of the pickers.

#include "TestMain.h"

#include "imaging/KvLayerStyleUIControl.h"
#include "imaging/LayerStyleController.h"
#include "imaging/LayerStyleHost.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString kStyleBlend = QStringLiteral("org_blendmode");

class StyledPicture : public CBaseObject
{
public:
    explicit StyledPicture(qint64 id)
    {
        setObjectType(OT_IMAGE);
        setObjId(id);
    }
};

struct StyleStep
{
    CKVRootObject *obj;
    QVariantMap after;
    QVariantMap before;
};

// The window as the layer-style controller sees it.
class FakeStyleWindow : public ILayerStyleHost
{
public:
    IKvPage *currentPage() override { return nullptr; }
    CKVRootObject *selectedObject() override { return selected; }
    CKVRootObject *findObjectByKey(const QString &key) override
    {
        for (CKVRootObject *obj : objects)
            if (obj->getObjectKey() == key)
                return obj;
        return nullptr;
    }
    QList<CKVRootObject *> selectedLayers() override { return {}; }
    void beginLayerCommand() override {}
    void endLayerCommand() override {}
    void pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after, const QVariantMap &before, int) override
    {
        steps.append({obj, after, before});
        obj->setOtherParams(after, false);
    }
    void pushOtherParamSteps(const QList<CKVRootObject *> &objects, const QList<QVariantMap> &,
                             const QList<QVariantMap> &, int) override
    {
        pushedFor << objects;
    }
    void showLayerStylePage() override {}
    void closeWarp() override { ++warpsClosed; }
    CKvLayerStyleUIControl *layerStyleControl() override { return nullptr; }

    CKVRootObject *selected = nullptr;
    QList<CKVRootObject *> objects;
    QList<StyleStep> steps;
    int warpsClosed = 0;
    QList<CKVRootObject *> pushedFor;
};

} // namespace

class TestImagingLayerStyleController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_host.reset(new FakeStyleWindow);
        m_a.reset(new StyledPicture(1));
        m_b.reset(new StyledPicture(2));
        m_host->objects = {m_a.get(), m_b.get()};
        m_host->selected = m_a.get();
        m_styles.reset(new CLayerStyleController(m_host.get()));
    }

    void cleanup()
    {
        m_styles.reset();
        m_host.reset();
        m_a.reset();
        m_b.reset();
    }

    // The dialog's blend options and its confirm work on the window's
    // selected object, which is the layer list's selection when the page
    // has nothing selected (this window has no page selection at all).
    void dialogActionsTakeTheSelectedObject()
    {
        QTemporaryDir folder;
        CKvLayerStyleUIControl control(nullptr, nullptr);
        control.setFolders(folder.path() + QLatin1Char('/'), folder.path() + QLatin1Char('/'),
                           folder.path() + QLatin1Char('/'));
        m_styles->connectLayerStyleHost(&control);
        control.doPsdBlendOption(QStringLiteral("preview"), {{kStyleBlend, QStringLiteral("Multiply")}});
        QCOMPARE(m_a->getOtherParams(kStyleBlend).toString(), QStringLiteral("Multiply"));
        control.doPsdLayerStyle(QStringLiteral("confirm"));
        QCOMPARE(m_host->pushedFor, QList<CKVRootObject *>{m_a.get()});
        // Nothing selected anywhere: nothing is written.
        m_host->selected = nullptr;
        control.doPsdBlendOption(QStringLiteral("preview"), {{kStyleBlend, QStringLiteral("Screen")}});
        QCOMPARE(m_a->getOtherParams(kStyleBlend).toString(), QStringLiteral("Multiply"));
    }

    // Browsing then choosing records one step whose old value is the map
    // from before the first preview.
    void browseThenConfirm()
    {
        const QVariantMap before = CKvLayerStyleUIControl::withNeutralStyleKeys(m_a->getOtherParams());
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Multiply")}}, QStringLiteral("preview_now"));
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Screen")}}, QStringLiteral("preview_now"));
        QCOMPARE(m_a->getOtherParams(kStyleBlend).toString(), QStringLiteral("Screen"));
        QVERIFY(m_host->steps.isEmpty());
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Darken")}}, QStringLiteral("confirm"));
        QCOMPARE(m_host->steps.size(), 1);
        QCOMPARE(m_host->steps.at(0).before, before);
        QCOMPARE(m_host->steps.at(0).after.value(kStyleBlend).toString(), QStringLiteral("Darken"));
    }

    // An edit begun on one layer and confirmed on another takes the second
    // layer's own map as its old state.
    void baseFollowsTheObject()
    {
        m_b->setOtherParams(QStringLiteral("org_opacity"), 55);
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Multiply")}}, QStringLiteral("preview_now"));
        m_host->selected = m_b.get();
        const QVariantMap bBefore = CKvLayerStyleUIControl::withNeutralStyleKeys(m_b->getOtherParams());
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Screen")}}, QStringLiteral("confirm"));
        QCOMPARE(m_host->steps.size(), 1);
        QCOMPARE(m_host->steps.at(0).obj, m_b.get());
        QCOMPARE(m_host->steps.at(0).before, bBefore);
    }

    // Previews wait and the last one wins; an end before the wait drops it;
    // a preview of an object that went is dropped too.
    void deferredPreview_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("removeObject");
        QTest::addColumn<QString>("expected");
        QTest::newRow("last wins") << QString() << false << "Screen";
        QTest::newRow("ended first") << "preview_end" << false << "";
        QTest::newRow("object gone") << QString() << true << "";
    }

    void deferredPreview()
    {
        QFETCH(QString, then);
        QFETCH(bool, removeObject);
        QFETCH(QString, expected);
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Multiply")}}, QStringLiteral("preview"));
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Screen")}}, QStringLiteral("preview"));
        QCOMPARE(m_a->getOtherParams(kStyleBlend).toString(), QString());
        if (!then.isEmpty())
            m_styles->doPsdLayerStyle(QVariantMap(), then);
        if (removeObject)
            m_host->objects.clear();
        // A timer set after the previews' fires after theirs.
        bool past = false;
        QTimer::singleShot(301, this, [&past] { past = true; });
        QTRY_VERIFY_WITH_TIMEOUT(past, 5000);
        QCOMPARE(m_a->getOtherParams(kStyleBlend).toString(), expected);
        QVERIFY(m_host->steps.isEmpty());
    }

    // Opening saves the object's parameters; cancel goes back to them, and a
    // cancelled preview keeps what it showed for the page's check boxes.
    void cancelGoesBack_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("keepsCheckbox");
        QTest::newRow("cancel") << "cancel" << false;
        QTest::newRow("cancel_preview") << "cancel_preview" << true;
    }

    void cancelGoesBack()
    {
        QFETCH(QString, action);
        QFETCH(bool, keepsCheckbox);
        m_a->setOtherParams(kStyleBlend, QStringLiteral("Normal"));
        m_styles->showPsdLayerStyle(QString());
        QCOMPARE(m_host->warpsClosed, 1);
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Screen")}}, QStringLiteral("preview_now"));
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Lighten")}}, action);
        QCOMPARE(m_a->getOtherParams(kStyleBlend).toString(), QStringLiteral("Normal"));
        QCOMPARE(m_styles->getPsdLayerStyleCheckbox().value(kStyleBlend).toString(),
                 keepsCheckbox ? QStringLiteral("Lighten") : QString());
        QVERIFY(m_host->steps.isEmpty());
    }

    void nothingWithoutASelection()
    {
        m_host->selected = nullptr;
        m_styles->doPsdLayerStyle({{kStyleBlend, QStringLiteral("Screen")}}, QStringLiteral("confirm"));
        QVERIFY(m_host->steps.isEmpty());
        QVERIFY(m_styles->getLayerEffectsParameters().isEmpty());
    }

    void pickerRelays()
    {
        QSignalSpy colour(m_styles.get(), &CLayerStyleController::notifyPsdStyleColorChanged);
        m_styles->setPsdStyleColor({{QStringLiteral("opKey"), QStringLiteral("strokeColor")},
                                    {QStringLiteral("color"), QStringLiteral("#ff0000")},
                                    {QStringLiteral("alpha"), 200}});
        QCOMPARE(colour.count(), 1);
        QCOMPARE(colour.at(0),
                 (QVariantList{QStringLiteral("strokeColor"), QStringLiteral("#ff0000"), 200, QString()}));
        // Without the panel controller a texture passes as it is.
        QSignalSpy texture(m_styles.get(), &CLayerStyleController::notifyPsdStyleTextureChanged);
        m_styles->setPsdStyleTexture(QStringLiteral("patternOverlay"), QStringLiteral("/x/y.png"));
        QCOMPARE(texture.count(), 1);
        QCOMPARE(texture.at(0).at(1).toString(), QStringLiteral("/x/y.png"));
        m_styles->setTextureOpType(QStringLiteral("patternOverlay"));
        QCOMPARE(m_styles->getTextureOpType(), QStringLiteral("patternOverlay"));
    }

private:
    std::unique_ptr<FakeStyleWindow> m_host;
    std::unique_ptr<StyledPicture> m_a;
    std::unique_ptr<StyledPicture> m_b;
    std::unique_ptr<CLayerStyleController> m_styles;
};

VMC_TEST_CLASS(TestImagingLayerStyleController)

#include "tst_imaging_layerstylecontroller.moc"
