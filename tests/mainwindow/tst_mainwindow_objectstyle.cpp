/*
 * Runs one scenario in which the steps build on each other, and reads the same shape attributes
 * back at three points: after styling, after undoing the rasterise and after reloading from disk.
 * checkStar holds the shared expectations and decodes the fill through styleFillOf. The page is
 * emptied first, so that onlyObject can identify the result of a step as the single object there.
 * cleanupTestCase closes whatever documents remain.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QAction>
#include <QMenu>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

CPageBgProp styleFillOf(CKVRootObject *obj)
{
    QVariantMap attributes;
    obj->getAllAttributes(attributes);
    CPageBgProp fill;
    QDataStream in(attributes.value(QStringLiteral("fill_data")).toByteArray());
    fill.load(in);
    return fill;
}

} // namespace

// A star from the shape panel with a gradient fill and a shadow, rasterised
// from its layer row's menu, undone, saved and opened again.
class TestMainWindowObjectStyle : public QObject
{
    Q_OBJECT

    CKVRootObject *onlyObject()
    {
        // Null comes back for no page, an empty page and two or more objects alike, so a step that
        // adds an object without replacing the old one fails too.
        IKvPage *page = m_window->getCurrentPage();
        const QList<CKVRootObject *> objects = page ? page->getAllObjects(true) : QList<CKVRootObject *>();
        return objects.size() == 1 ? objects.first() : nullptr;
    }

    void checkStar(CKVRootObject *star)
    {
        QVERIFY(star);
        QCOMPARE(star->GetType(), int(OT_MATH));
        QVariantMap attributes;
        star->getAllAttributes(attributes);
        // The kind chosen in the test through index 19 reads back as shape 13; the two numberings
        // differ.
        QCOMPARE(attributes.value(QStringLiteral("shape")).toInt(), 13);
        const CPageBgProp fill = styleFillOf(star);
        QCOMPARE(fill.fillType(), 2);
        QCOMPARE(fill.stops().size(), 2);
        QCOMPARE(star->getOtherParams(QStringLiteral("shadow_enable")).toBool(), true);
        QCOMPARE(star->getOtherParams(QStringLiteral("shadow_offsetX")).toInt(), 12);
    }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        QImage picture(300, 200, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(m_folder.file(QStringLiteral("base.png")), "PNG"));
    }

    void cleanupTestCase()
    {
        // Closing index 0 makes the next document the new index 0, so the loop ends when none is
        // left. The modified mark is cleared before each close, as it is before the test closes
        // the star.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
        delete m_window;
        mwtest::stopProgram();
    }

    void starKeepsFillAndShadowThroughRasteriseUndoAndSave()
    {
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("base.png")), false, false, 0, QString()), 1);
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page->removeObjects(page->getAllObjects(true), false));
        // Drops the removal of the base picture from the history, so undo cannot bring it back and
        // spoil the single-object check.
        page->undoStack()->clear();

        // The shape panel's star: the shape tool with the star kind for new shapes.
        m_window->setShapeParam({{QStringLiteral("index"), 19}});
        QCOMPARE(m_framework->getOperationCode(), 301);
        CKVRootObject *star = m_framework->createObject(OT_MATH, -1, false, nullptr);
        star->setSize(QSizeF(80, 80), false, false);
        QVERIFY(page->addObject(star, QPointF(40, 40), false, false));
        // The fill and shadow calls name no object and act on the selection, so the star has to be
        // selected first.
        page->selectObject(star);

        m_window->setFillProperty(false, 2,
                                  {{QStringLiteral("stops"),
                                    QVariantList{QVariantMap{{"position", 0}, {"color", "#FFFDD835"}},
                                                 QVariantMap{{"position", 1}, {"color", "#FFE53935"}}}},
                                   {QStringLiteral("type"), 0},
                                   {QStringLiteral("beginPos"), QStringLiteral("0,0")},
                                   {QStringLiteral("endPos"), QStringLiteral("1,1")},
                                   {QStringLiteral("action"), QStringLiteral("confirm")}});
        m_window->setOtherParam({{QStringLiteral("action"), QStringLiteral("startview")}});
        m_window->setOtherParam({{QStringLiteral("shadow_enable"), true},
                                 {QStringLiteral("shadow_color"), QStringLiteral("#80000000")},
                                 {QStringLiteral("shadow_offsetX"), 12},
                                 {QStringLiteral("shadow_offsetY"), 9},
                                 {QStringLiteral("action"), QStringLiteral("confirm")}});
        checkStar(star);
        // The shadow shows beside the star.
        QVERIFY(star->GetGraphicsItemPtr()->boundingRect().contains(QRectF(12, 9, 80, 80)));

        // Rasterised from the layer row's menu: a picture reaching over the shadow.
        CLayerListController *layers = m_window->layerListController();
        layers->updateAllLayers();
        // The layer list refreshes later, so the menu is built only once no refresh is pending.
        QTRY_VERIFY(!layers->isRefreshPending());
        std::unique_ptr<QMenu> menu(m_window->createLayerMenu(nullptr));
        QAction *rasterise = nullptr;
        for (QAction *action : menu->actions())
            if (action->objectName() == QLatin1String("IDS_TEXT_RASTERIZE_LAYERS"))
                rasterise = action;
        QVERIFY(rasterise && rasterise->isEnabled());
        rasterise->trigger();
        CKVRootObject *picture = onlyObject();
        QVERIFY(picture);
        QCOMPARE(picture->GetType(), int(OT_IMAGE));
        // At least 92: a picture of the bare star would be only 80 wide.
        QVERIFY(picture->getClientRect().width() >= 80 + 12);

        // Undo gives the star back with its fill and shadow.
        m_window->undo();
        // Looked up again, because undo need not bring back the same object pointer.
        checkStar(onlyObject());

        // Saved and opened again.
        const QString path = m_folder.file(QStringLiteral("star.qwd"));
        IDocument *document = m_window->documentAt(m_window->documentCount() - 1);
        const int saved = document->save(path);
        QVERIFY(saved != 0 && saved != -1 && saved != 2);
        document->setModified(false);
        // Closed so that the next open reads the star from the file and not from the document in
        // memory.
        m_window->closeDocument(m_window->documentCount() - 1);
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        CKVRootObject *reopened = nullptr;
        // The reopened page is searched by type, so further objects may be present; without a
        // match reopened stays null and checkStar fails at its first check.
        for (CKVRootObject *obj : m_window->getCurrentPage()->getAllObjects(true))
            if (obj->GetType() == OT_MATH)
                reopened = obj;
        checkStar(reopened);
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowObjectStyle)
#include "tst_mainwindow_objectstyle.moc"
