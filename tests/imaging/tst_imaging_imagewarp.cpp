// The picture-warp controller over a small fake window: the perspective
// warp's steps (what the picture is told, the window's notices, the
// auto-select setting kept and given back) and the warp tools' target checks.

#include "TestMain.h"

#include "imaging/ImageWarpController.h"
#include "imaging/ImageWarpHost.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QtTest>

namespace {

// A page object that keeps the special properties it is given.
class WarpTarget : public CBaseObject
{
public:
    explicit WarpTarget(int type) { setObjectType(type); }

    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        Q_UNUSED(flag)
        received.append(qMakePair(id, stream.device()->readAll()));
        return true;
    }
    bool isMaskObject() override { return mask; }

    QList<QPair<int, QByteArray>> received;
    bool mask = false;
};

// A page object that keeps which of its handles are disabled.
class StretchTarget : public CBaseObject
{
public:
    explicit StretchTarget(int type) { setObjectType(type); }
    void setHandlesDisable(int action, bool disable) override { disabled[action] = disable; }
    // The handles 20 to 27 and 2 that are off, in that order.
    QList<int> off() const
    {
        QList<int> handles;
        for (int action : {2, 20, 21, 22, 23, 24, 25, 26, 27})
            if (disabled.value(action))
                handles << action;
        return handles;
    }

    QMap<int, bool> disabled;
};

class FakeWarpWindow : public IImageWarpHost
{
public:
    IFramework *framework() override { return withFramework ? GetFramework() : nullptr; }
    IKvPage *currentPage() override { return page; }
    CKVRootObject *currentObject() override { return current; }
    CKVRootObject *selectedObject() override { return selected; }
    int showMsgBox(const QString &, const QString &text, int, int) override
    {
        boxes.append(text);
        return answer;
    }
    bool convertSelectedToImage() override
    {
        ++conversions;
        return convertible;
    }
    void setViewDocumentMode(int mode) override { documentModes.append(mode); }
    void showPerspectiveHint(bool show, int step) override { hints.append(show ? step : -1); }
    void setViewAcceptDrops(bool accept) override { acceptDrops = accept; }
    bool isBrushPainting() override { return painting; }
    void customViewZoom(float zoom) override { zooms.append(zoom); }
    void resetPerspectiveBtn() override { ++resets; }
    void isPerspectiveWarpChanged() override { ++changes; }
    void undoredoStatusChanged(bool canUndo, bool canRedo) override { undoStates.append({canUndo, canRedo}); }

    bool withFramework = true;
    IKvPage *page = nullptr;
    CKVRootObject *current = nullptr;
    CKVRootObject *selected = nullptr;
    int answer = CKVMsgBox::ResultNo;
    bool convertible = false;
    bool painting = false;
    bool acceptDrops = true;
    int conversions = 0;
    int resets = 0;
    int changes = 0;
    QStringList boxes;
    QList<int> hints;
    QList<int> documentModes;
    QList<float> zooms;
    QList<QPair<bool, bool>> undoStates;
};

} // namespace

class TestImagingImageWarp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeWarpWindow> m_host;
    std::unique_ptr<CImageWarpController> m_warp;
    IDocument *m_document = nullptr;

private slots:
    void init()
    {
        CreateFramework(0);
        m_host.reset(new FakeWarpWindow);
        m_document = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(m_document);
        m_host->page = m_document->getCurrentPage();
        m_warp.reset(new CImageWarpController(m_host.get()));
    }

    void cleanup()
    {
        m_warp.reset();
        m_host.reset();
        if (m_document)
            m_document->setModified(false);
        ReleaseFramework();
    }

    // Steps 1 and 2 run the warp on the picture; confirm and cancel end it
    // with an effect command, reset the button, give the auto-select setting
    // back and let the view take drops again. Confirming redraws the view.
    void perspectiveSteps_data()
    {
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("action");
        QTest::newRow("confirm") << 3 << "confirm";
        QTest::newRow("cancel") << 0 << "cancel";
    }

    void perspectiveSteps()
    {
        QFETCH(int, end);
        QFETCH(QString, action);
        WarpTarget picture(OT_IMAGE);
        m_host->current = &picture;
        CKVAppSetting::GetInstance()->setAutoSelect(QStringLiteral("layer"));

        m_warp->doPerspectiveWarp(1);
        QVERIFY(m_warp->isPerspectiveWarp());
        QCOMPARE(m_warp->perspectiveStep(), 1);
        QCOMPARE(picture.received.size(), 1);
        QCOMPARE(picture.received.first().first, int(SP_IMAGE_PERSPECTIVE_STEP));
        QVERIFY(!m_host->acceptDrops);
        QCOMPARE(m_host->changes, 1);
        QCOMPARE(GetFramework()->getGlobalParam(QStringLiteral("perspective_warp_state")), QStringLiteral("show"));
        // The picture said nothing of its undo state: neither is offered.
        QCOMPARE(m_host->undoStates.last(), qMakePair(false, false));
        CKVAppSetting::GetInstance()->setAutoSelect(QStringLiteral("group"));

        m_warp->doPerspectiveWarp(2);
        m_warp->doPerspectiveWarp(end);
        QVERIFY(!m_warp->isPerspectiveWarp());
        QCOMPARE(picture.received.last().first, int(SP_IMAGE_EFFECT));
        QDataStream in(picture.received.last().second);
        qint32 command = 0;
        QString first, sent;
        in >> command >> first >> sent;
        QCOMPARE(command, 111);
        QCOMPARE(sent, action);
        QCOMPARE(m_host->resets, 1);
        QCOMPARE(m_host->hints, QList<int>({1, 2, -1}));
        QVERIFY(m_host->acceptDrops);
        QCOMPARE(CKVAppSetting::GetInstance()->getAutoSelect(), QStringLiteral("layer"));
        QCOMPARE(GetFramework()->getGlobalParam(QStringLiteral("perspective_warp_state")), QStringLiteral("close"));
        QCOMPARE(m_host->zooms.size(), end == 3 ? 2 : 0);
    }

    // Without a picture only the button is reset; without a framework nothing happens.
    void perspectiveRefused()
    {
        WarpTarget text(OT_TEXT);
        m_host->current = &text;
        m_warp->doPerspectiveWarp(1);
        QCOMPARE(m_host->resets, 1);
        QVERIFY(!m_warp->isPerspectiveWarp());
        QVERIFY(text.received.isEmpty());
        m_host->withFramework = false;
        m_warp->doPerspectiveWarp(1);
        QCOMPARE(m_host->resets, 1);
        QCOMPARE(m_host->changes, 0);
    }

    // The adjust pen's checks speak; the bucket's picture check speaks only
    // about masks and pictures that cannot be warped inside groups.
    void targetChecks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("convertible");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("conversions");
        QTest::newRow("picture") << int(OT_IMAGE) << false << int(CKVMsgBox::ResultNo) << false << true << 0;
        QTest::newRow("mask") << int(OT_IMAGE) << true << int(CKVMsgBox::ResultYes) << true << false << 0;
        QTest::newRow("text, declined") << int(OT_TEXT) << false << int(CKVMsgBox::ResultNo) << true << false << 0;
        QTest::newRow("text, converted") << int(OT_TEXT) << false << int(CKVMsgBox::ResultYes) << true << true << 1;
        QTest::newRow("text, not convertible")
            << int(OT_TEXT) << false << int(CKVMsgBox::ResultYes) << false << false << 1;
    }

    void targetChecks()
    {
        QFETCH(int, type);
        QFETCH(bool, mask);
        QFETCH(int, answer);
        QFETCH(bool, convertible);
        QFETCH(bool, accepted);
        QFETCH(int, conversions);
        auto *obj = new WarpTarget(type);
        obj->mask = mask;
        QVERIFY(m_host->page->addObject(obj, QPointF(0, 0), false, false));
        m_host->page->selectObject(obj);
        m_host->selected = obj;
        m_host->answer = answer;
        m_host->convertible = convertible;
        QCOMPARE(m_warp->checkAdjustPen(), accepted);
        QCOMPARE(m_host->conversions, conversions);
        QCOMPARE(m_host->boxes.size(), type == OT_IMAGE && !mask ? 0 : 1);
    }

    // Nothing selected: the pen says so, the bucket does not.
    void nothingSelected()
    {
        QVERIFY(!m_warp->checkPaintBucket());
        QVERIFY(m_host->boxes.isEmpty());
        QVERIFY(!m_warp->checkAdjustPen());
        QCOMPARE(m_host->boxes.size(), 1);
    }

    // Leaving pixel editing keeps the edited picture while the brush paints.
    void leaveImageEditing()
    {
        auto *picture = new WarpTarget(OT_IMAGE);
        QVERIFY(m_host->page->addObject(picture, QPointF(0, 0), false, false));
        m_host->selected = picture;
        m_host->page->setEditingObject(picture, true);
        m_host->painting = true;
        m_warp->doActivateImageEditing(false);
        QCOMPARE(m_host->page->getEditingObject(), static_cast<CKVRootObject *>(picture));
        m_host->painting = false;
        m_warp->doActivateImageEditing(false);
        QVERIFY(!m_host->page->getEditingObject());
    }

    // Stretch modes of the selected picture: a stretch tool's handles (the
    // view edits pixels), or all handles back (the view shows object handles
    // again); the picture keeps the mode and tool; other objects are left alone.
    void stretchModes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("stretch");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QList<int>>("off");
        QTest::addColumn<QList<int>>("documentModes");
        QTest::addColumn<bool>("marked");
        QTest::newRow("free stretch") << int(OT_IMAGE) << true << "free_stretch" << QList<int>{2}
                                      << QList<int>{0} << true;
        QTest::newRow("horizontal stretch") << int(OT_IMAGE) << true << "horizontal_stretch"
                                            << QList<int>{2, 20, 21, 23, 24, 25, 26} << QList<int>{0} << true;
        QTest::newRow("handles back") << int(OT_IMAGE) << false << "free_stretch" << QList<int>()
                                      << QList<int>{1} << true;
        QTest::newRow("not a picture") << int(OT_TEXT) << true << "free_stretch" << QList<int>{20} << QList<int>()
                                       << false;
    }

    void stretchModes()
    {
        QFETCH(int, type);
        QFETCH(bool, stretch);
        QFETCH(QString, tool);
        QFETCH(QList<int>, off);
        QFETCH(QList<int>, documentModes);
        QFETCH(bool, marked);
        StretchTarget picture(type);
        picture.disabled[20] = true;
        m_host->selected = &picture;
        m_warp->setStretchMode(stretch, tool);
        QCOMPARE(picture.off(), off);
        QCOMPARE(m_host->documentModes, documentModes);
        QCOMPARE(picture.getObjectData()->stretchMode, marked);
        QCOMPARE(m_warp->getStretchMode(), marked);
        if (marked) {
            QCOMPARE(picture.getObjectData()->transformTool, tool);
            QCOMPARE(GetFramework()->getGlobalParam(QStringLiteral("transform_tool")), tool);
        }
        // Leaving the mode gives the handles back.
        m_warp->setStretchMode(false);
        QVERIFY(!m_warp->getStretchMode());
        if (marked)
            QCOMPARE(picture.off(), QList<int>());
    }

    // Only the page's pictures in a stretch mode get their handles back.
    void resetHandlesOfThePage()
    {
        auto *stretched = new StretchTarget(OT_IMAGE);
        auto *plain = new StretchTarget(OT_IMAGE);
        m_host->page->addObject(stretched, QPointF(0, 0), false, false);
        m_host->page->addObject(plain, QPointF(0, 0), false, false);
        stretched->getObjectData()->stretchMode = true;
        stretched->disabled[2] = true;
        plain->disabled[2] = true;
        m_warp->resetImageEditHandles();
        QCOMPARE(stretched->off(), QList<int>());
        QCOMPARE(plain->off(), QList<int>{2});
        QCOMPARE(m_host->documentModes, QList<int>{1});
    }
};

VMC_TEST_CLASS(TestImagingImageWarp)
#include "tst_imaging_imagewarp.moc"
