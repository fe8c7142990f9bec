// Fills and opacity over a real page with a small fake window: a local
// picture over the size limit is refused with a warning, the fill is
// remembered for the next background only when the page took it, and the
// paint bucket's alpha refills with the kind the bucket record names.

#include "TestMain.h"
#include "ObjectPageSuite.h"

#include "objects/FillController.h"
#include "objects/FillHost.h"
#include "util/KVAppSetting.h"

#include <framework/BaseObject.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QDataStream>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The page, selection and record are what a test sets up; the messages, record changes and colour
// notices are what it reads back. Of a message only the type is kept, so the tests do not depend
// on its wording.
class FakeFillWindow : public IFillHost
{
public:
    IKvPage *currentPage() override { return page; }
    CKVRootObject *selectedObject() override { return selected; }
    void showQmlMessage(const QString &, const QString &, const QString &type, bool) override { messages << type; }
    QVariantMap userOperRecord() override { return record; }
    // Changes are collected and not merged into record, so a test sees exactly what the controller
    // asked for and its own input stays as it was.
    void setUserOperRecord(const QVariantMap &changes) override { recordChanges << changes; }
    void updateColorInfo() override { ++colourNotices; }

    IKvPage *page = nullptr;
    CKVRootObject *selected = nullptr;
    QVariantMap record;
    QStringList messages;
    QList<QVariantMap> recordChanges;
    int colourNotices = 0;
};

// The smallest object the tests can fill or fade: typed as an image, with a 10 by 10 rectangle and
// no picture.
class OpacityObject : public CBaseObject
{
public:
    OpacityObject()
    {
        setObjectType(OT_IMAGE);
        m_objRect = QRectF(0, 0, 10, 10);
    }
};

// Gives -1 when the settings hold no fill at all, which no expected value in the tables can match
// by accident.
int rememberedFill()
{
    CPageBgProp *prop = CKVAppSetting::GetInstance()->getBgProp();
    return prop ? prop->fillType() : -1;
}

// The settings are one object for the whole process, so a fill remembered by one test would still
// be there in the next. Setting FillNone gives each test the same start.
void forgetFill()
{
    CPageBgProp none;
    none.setData(CPageBgProp::FillNone, QVariantMap());
    CKVAppSetting::GetInstance()->setBgProp(&none);
}

} // namespace

class TestFillController : public ObjectPageSuite
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        startFramework();
        QVERIFY(m_folder.isValid());
        // The controller gets pictures as file paths, so both are saved to disk once for the whole
        // suite. The one of 1025 by 1024 pixels is refused, the one of 64 by 64 is accepted.
        QImage big(1025, 1024, QImage::Format_RGB32);
        big.fill(Qt::white);
        QVERIFY(big.save(m_folder.filePath(QStringLiteral("big.png"))));
        QImage small(64, 64, QImage::Format_RGB32);
        small.fill(Qt::blue);
        QVERIFY(small.save(m_folder.filePath(QStringLiteral("small.png"))));
    }

    void cleanupTestCase() { stopFramework(); }

    void init()
    {
        // The host comes first because the controller is given a plain pointer to it.
        m_host = std::make_unique<FakeFillWindow>();
        m_host->page = openDocument();
        m_fills = std::make_unique<CFillController>(m_host.get());
        forgetFill();
    }

    void cleanup()
    {
        // The controller goes before the host it points to. The modified flag is cleared so that
        // the document is closed as an unchanged one.
        m_fills.reset();
        m_host.reset();
        m_document->setModified(false);
        closeDocument();
    }

    void pageFills_data()
    {
        QTest::addColumn<bool>("withPage");
        QTest::addColumn<int>("fillType");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("recordChanges");
        QTest::addColumn<int>("colourNotices");
        QTest::addColumn<int>("remembered");
        // With a page the colour is taken: QML is told once and the fill is remembered. The next
        // row shows that without a page neither happens.
        QTest::newRow("colour") << true << int(CPageBgProp::FillColor) << "" << QStringList() << 0 << 1
                                << int(CPageBgProp::FillColor);
        QTest::newRow("colour without a page") << false << int(CPageBgProp::FillColor) << "" << QStringList() << 0
                                               << 0 << int(CPageBgProp::FillNone);
        QTest::newRow("picture over the limit") << true << int(CPageBgProp::FillLocalPicture) << "big.png"
                                                << QStringList{"warning"} << 0 << 0 << int(CPageBgProp::FillNone);
        // The size is judged whether or not there is a page, so the warning comes here too.
        QTest::newRow("picture over the limit without a page")
            << false << int(CPageBgProp::FillLocalPicture) << "big.png" << QStringList{"warning"} << 0 << 0
            << int(CPageBgProp::FillNone);
        // An accepted picture is written to the user record even without a page, yet it is not
        // remembered for the next background, since no page took it.
        QTest::newRow("picture without a page") << false << int(CPageBgProp::FillLocalPicture) << "small.png"
                                                << QStringList() << 1 << 0 << int(CPageBgProp::FillNone);
    }

    void pageFills()
    {
        QFETCH(bool, withPage);
        QFETCH(int, fillType);
        QFETCH(QString, picture);
        QFETCH(QStringList, messages);
        QFETCH(int, recordChanges);
        QFETCH(int, colourNotices);
        QFETCH(int, remembered);
        if (!withPage)
            m_host->page = nullptr;
        QVariantMap params;
        // The picture column also picks the kind of parameter: a row without a picture passes a
        // colour, the others pass the path of a file in the temporary folder.
        if (picture.isEmpty())
            params.insert(QStringLiteral("color"), QStringLiteral("#ff336699"));
        else
            params.insert(QStringLiteral("image"), m_folder.filePath(picture));
        m_fills->setFillProperty(true, fillType, params);
        QCOMPARE(m_host->messages, messages);
        QCOMPARE(m_host->recordChanges.size(), recordChanges);
        // The count was compared above and a mismatch ends the test there, so first() is reached
        // only with an entry in the list. The fill type sits one level down, in the "signparam"
        // map.
        if (recordChanges) {
            const QVariantMap sign = m_host->recordChanges.first().value(QStringLiteral("signparam")).toMap();
            QCOMPARE(sign.value(QStringLiteral("fill_type")).toInt(), fillType);
        }
        QCOMPARE(m_host->colourNotices, colourNotices);
        QCOMPARE(rememberedFill(), remembered);
    }

    // Filling an object itself always remembers the fill; a colour tells QML.
    void objectFillIsRemembered()
    {
        OpacityObject obj;
        // The object is handed over directly and never joins a page, so the result cannot depend
        // on the page or on a selection.
        m_fills->setFillPropertyImpl(&obj, CPageBgProp::FillColor, {{QStringLiteral("color"), QStringLiteral("#ff0000")}});
        QCOMPARE(m_host->colourNotices, 1);
        QCOMPARE(rememberedFill(), int(CPageBgProp::FillColor));
    }

    // The bucket record's kind: 0 transparent, 1 (or none) the foreground
    // colour with the alpha, anything else no fill. The selected objects are
    // filled: with none selected nothing is.
    void singleAlpha_data()
    {
        QTest::addColumn<QVariant>("kind");
        QTest::addColumn<int>("remembered");
        QTest::addColumn<int>("colourNotices");
        // Each expected fill is read against the gradient remembered beforehand. Kind 0 replaces
        // it with FillNone, kind 1 or no kind with FillColor and one colour notice, and kind 3
        // leaves the gradient standing.
        QTest::newRow("transparent") << QVariant(0) << int(CPageBgProp::FillNone) << 0;
        QTest::newRow("foreground") << QVariant(1) << int(CPageBgProp::FillColor) << 1;
        QTest::newRow("no kind") << QVariant() << int(CPageBgProp::FillColor) << 1;
        QTest::newRow("picture kind") << QVariant(3) << int(CPageBgProp::FillGradient) << 0;
    }

    void singleAlpha()
    {
        QFETCH(QVariant, kind);
        QFETCH(int, remembered);
        QFETCH(int, colourNotices);
        // No kind in the table produces a gradient, so finding it afterwards proves that nothing
        // was filled.
        CPageBgProp gradient;
        gradient.setData(CPageBgProp::FillGradient, QVariantMap());
        CKVAppSetting::GetInstance()->setBgProp(&gradient);
        QVariantMap bucket;
        // An invalid variant stands for a record without the key, so the key is left out and not
        // stored with an invalid value.
        if (kind.isValid())
            bucket.insert(QStringLiteral("fill_type"), kind);
        m_host->record.insert(QStringLiteral("bucketparam"), bucket);
        // The first call runs with nothing selected and must change nothing. The same call is then
        // repeated with a selected object, which makes the selection the only difference.
        m_fills->doUpdateSingleAlpha(50);
        QCOMPARE(rememberedFill(), int(CPageBgProp::FillGradient));
        QCOMPARE(m_host->colourNotices, 0);

        auto *target = new OpacityObject;
        m_host->page->addObject(target, QPointF(0, 0), false, false);
        // The object is selected on the page itself, while the host's selected pointer stays null:
        // this path works from the page's selection and not from selectedObject().
        target->doSelected(true, 0);
        m_fills->doUpdateSingleAlpha(50);
        QCOMPARE(rememberedFill(), remembered);
        QCOMPARE(m_host->colourNotices, colourNotices);
    }

    void opacityOfTheSelectedObject()
    {
        auto *obj = new OpacityObject;
        m_host->page->addObject(obj, QPointF(0, 0), false, false);
        // The object is on the page, but the host names no selected object, so its opacity stays
        // at 100. Once the host returns it, the same call sets 40.
        m_fills->setOpacity(40, QStringLiteral("confirm"));
        QCOMPARE(obj->getOpacityEx(), 100);
        m_host->selected = obj;
        m_fills->setOpacity(40, QStringLiteral("confirm"));
        QCOMPARE(obj->getOpacityEx(), 40);
    }

    // The silhouette is dark grey with the picture's alpha, softened at the edges.
    void silhouette()
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // An opaque square covers pixels 10 to 29 in both directions and leaves a transparent
        // border of 10 pixels for the blur to spread into.
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 30; ++x)
                image.setPixel(x, y, qRgba(200, 10, 10, 255));
        CFillController::blurImage(image);
        const QRgb centre = image.pixel(20, 20);
        QVERIFY(qAlpha(centre) > 200);
        // The source colour was red 200 and green 10, and both must come out near 0x33, so the
        // picture's own colour is replaced and only its shape survives.
        QVERIFY(qAbs(qRed(centre) - 0x33) <= 2 && qAbs(qGreen(centre) - 0x33) <= 2);
        // Column 8 lies two pixels left of the square and had alpha 0. After the blur it has some
        // alpha, though less than the centre.
        QVERIFY(qAlpha(image.pixel(8, 20)) > 0);
        QVERIFY(qAlpha(image.pixel(8, 20)) < qAlpha(centre));
        // A null image must pass through unharmed and stay null.
        QImage none;
        CFillController::blurImage(none);
        QVERIFY(none.isNull());
    }

private:
    QTemporaryDir m_folder;
    // Declared before the controller, so that even without cleanup() the controller would be
    // destroyed first.
    std::unique_ptr<FakeFillWindow> m_host;
    std::unique_ptr<CFillController> m_fills;
};

VMC_TEST_CLASS(TestFillController)
#include "tst_fillcontroller.moc"
