#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "app/KVAppInstance.h"
#include "canvas/ZoToolController.h"
#include "imaging/KvWarpUIControl.h"
#include "materials/MaterialController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"

#include <framework/EffectLayerParams.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QQuickWidget>
#include <QProcess>
#include <QTransform>
#include <QUndoStack>
#include <kvobjects/ImageObject.h>
#include <kvobjects/ControlPointWarp.h>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using Points = QList<QPointF>;

// The free and control-point warp controller through the real window: modes,
// its own undo stack, the keys while a warp is on and the grid size.
class TestMainWindowWarpControl : public QObject
{
    Q_OBJECT

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CKvWarpUIControl *m_warp = nullptr;
    vmctest::TempFolder m_folder;
    QString m_path;
    CKVRootObject *m_picture = nullptr;

    ToolParamBlock::Warp &block() { return m_framework->getToolParamBlock().warp; }

    bool press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
        return m_warp->keyPressEvent(&event);
    }

    bool release(int key, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        return m_warp->keyReleaseEvent(&event);
    }

    CZoToolController *tools() { return CKVAppInstance::GetInstance()->getToolController(); }

    // Drags the free warp's middle node (a grid of 2 x 2) from (60, 40) to
    // (75, 50) of the picture.
    void dragFreeWarpNode()
    {
        m_warp->setRowColumnNum(2, 2);
        auto *item = dynamic_cast<QGraphicsItem *>(m_picture);
        auto *picture = dynamic_cast<CImageObject *>(m_picture);
        const QTransform toItem = picture->paintTargetImageToItem();
        for (auto [type, at] : {std::pair<QEvent::Type, QPointF>{QEvent::GraphicsSceneMousePress, {60, 40}},
                                {QEvent::GraphicsSceneMouseMove, {75, 50}},
                                {QEvent::GraphicsSceneMouseRelease, {75, 50}}}) {
            QGraphicsSceneMouseEvent event(type);
            event.setPos(toItem.map(at));
            event.setScenePos(item->mapToScene(toItem.map(at)));
            event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
            event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
            item->scene()->sendEvent(item, &event);
        }
    }

    QImage pixels() { return dynamic_cast<CImageObject *>(m_picture)->paintTargetImage()->convertToFormat(QImage::Format_ARGB32); }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_warp = m_window->warpUIControl();
        QVERIFY(m_warp);
        // Smooth colours, so that resampling differences stay small.
        QImage image(120, 80, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 2, y * 3, 128 + (x + y) / 2));
        }
        m_path = m_folder.file(QStringLiteral("a.png"));
        QVERIFY(image.save(m_path));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        QCOMPARE(m_window->openDocumentImpl(m_path, false, false, 0, QString()), 1);
        IKvPage *page = m_framework->getCurrentDocument()->getCurrentPage();
        m_picture = nullptr;
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                m_picture = obj;
        }
        QVERIFY(m_picture);
        page->selectObject(m_picture);
        m_window->setPageIndex(1);
    }

    void cleanup()
    {
        if (tools() && tools()->isMoveMode())
            tools()->resetToolType();
        m_warp->checkAndCloseWarp(false, true);
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // Each control-point edit is a step of the warp's own stack; the window's
    // undo and redo walk it while the warp is on.
    void controlPointStepsUndoAndRedo()
    {
        QSignalSpy modes(m_warp, &CKvWarpUIControl::notifyWarpStateChanged);
        QVERIFY(m_warp->initDefaultControlWarpPoint());
        QVERIFY(m_warp->isWarpMode());
        QVERIFY(m_window->isWarpMode());
        QCOMPARE(modes.last(), QVariantList({QStringLiteral("controlWarp"), true}));
        QCOMPARE(m_framework->getGlobalParam("control_warp_state"), QStringLiteral("show"));
        QVERIFY(!m_warp->canUndo());
        // Nothing recorded yet: undo changes nothing.
        m_window->undo();
        QVERIFY(block().controlPoints.isEmpty());

        const Points three{{10, 10}, {60, 40}, {100, 70}};
        block().controlPoints = three;
        m_warp->pushControlWarpStep();
        block().controlPoints.append(QPointF(20, 60));
        m_warp->pushControlWarpStep();
        QVERIFY(m_warp->canUndo());
        m_window->undo();
        QCOMPARE(block().controlPoints, three);
        m_window->undo();
        QVERIFY(block().controlPoints.isEmpty());
        m_window->redo();
        QCOMPARE(block().controlPoints, three);

        m_warp->clearAllPoints();
        QVERIFY(block().controlPoints.isEmpty());
        m_window->undo();
        QCOMPARE(block().controlPoints, three);
    }

    // Enter in the edit-point mode turns to the warp mode as one step; the
    // next Enter leaves the warp.
    void enterSwitchesModeThenLeaves()
    {
        QVERIFY(m_warp->initDefaultControlWarpPoint());
        block().controlPoints = Points{{10, 10}, {60, 40}, {100, 70}};
        QSignalSpy mode(m_warp, &CKvWarpUIControl::notifyControlWarpModeChanged);
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(m_warp->isControlWarpTransMode());
        QCOMPARE(block().snapshotPoints, block().controlPoints);
        QVERIFY(m_warp->canUndo());
        QCOMPARE(mode.last().value(0).toBool(), true);
        m_warp->undo();
        QVERIFY(!m_warp->isControlWarpTransMode());
        m_warp->redo();
        QVERIFY(m_warp->isControlWarpTransMode());
        block().controlPoints[1] = QPointF(70, 30);
        QVERIFY(press(Qt::Key_Enter));
        QVERIFY(!m_warp->isWarpMode());
        QCOMPARE(m_framework->getGlobalParam("control_warp_state"), QStringLiteral("close"));
        QVERIFY(!m_warp->canUndo());
    }

    // Escape drops the warp, but not while a temporary tool is recorded: then
    // the mode, its steps and its effect stay.
    void escapeWithAndWithoutRecordedTool_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<bool>("free");
        QTest::newRow("control warp") << false << false;
        QTest::newRow("control warp, tool recorded") << true << false;
        QTest::newRow("free warp") << false << true;
        QTest::newRow("free warp, tool recorded") << true << true;
    }

    void escapeWithAndWithoutRecordedTool()
    {
        QFETCH(bool, recorded);
        QFETCH(bool, free);
        if (free) {
            // Picking the warp type starts the free warp on the selected picture.
            tools()->setToolType(CZoToolController::DEFORM, {{"deformtype", "warp"}}, false);
            QVERIFY(m_warp->isFreeWarp());
            QVERIFY(!m_warp->initDefaultBezierPoint());
            QCOMPARE(m_framework->getGlobalParam("warp_state"), QStringLiteral("show"));
            m_warp->setRowColumnNum(3, 4);
        } else {
            QVERIFY(m_warp->initDefaultControlWarpPoint());
        }
        block().controlPoints = Points{{10, 10}};
        m_warp->pushControlWarpStep();
        const bool couldUndo = m_warp->canUndo();
        if (recorded)
            tools()->recordToolType();
        QVERIFY(press(Qt::Key_Escape));
        QCOMPARE(m_warp->isWarpMode(), recorded);
        QCOMPARE(m_warp->canUndo(), recorded && couldUndo);
        if (recorded) {
            QVERIFY(!m_warp->closeWarp(false, true));
            tools()->resetToolType();
        }
    }

    // A committed warp is a change of the page like a brush stroke: the page
    // thumbnails (the navigator) and the layer row hear of it.
    void commitRefreshesThePageThumbnails_data()
    {
        QTest::addColumn<bool>("free");
        QTest::newRow("control warp") << false;
        QTest::newRow("free warp") << true;
    }

    void commitRefreshesThePageThumbnails()
    {
        QFETCH(bool, free);
        IKvPage *page = m_framework->getCurrentDocument()->getCurrentPage();
        const QImage before = pixels();
        const int steps = page->undoStack()->count();
        if (free) {
            tools()->setToolType(CZoToolController::DEFORM, {{"deformtype", "warp"}}, false);
            QVERIFY(m_warp->isFreeWarp());
            dragFreeWarpNode(); // a node in the middle of the picture
            QVERIFY(dynamic_cast<CImageObject *>(m_picture)->isFreeWarpShown());
        } else {
            QVERIFY(m_warp->initDefaultControlWarpPoint());
            block().controlPoints = Points{{10, 10}, {100, 15}, {50, 70}};
            QVERIFY(press(Qt::Key_Return));
            block().controlPoints[2] = QPointF(60, 60);
        }
        QSignalSpy pages(m_window, &CKVMainWindow::notifyUpdatePageScene);
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(!m_warp->isWarpMode());
        QVERIFY(pixels() != before);
        QCOMPARE(page->undoStack()->count(), steps + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!pages.isEmpty(), 5000);
    }

    // The grid size stays within 1 to 50 and marks the grid changed.
    void gridSize_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("largest") << 50 << 50 << 50 << 50;
        QTest::newRow("zero and too many") << 0 << 99 << 1 << 50;
        QTest::newRow("negative") << -3 << 7 << 1 << 7;
    }

    void gridSize()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, rows);
        QFETCH(int, columns);
        m_warp->setRowColumnNum(row, column);
        QCOMPARE(m_picture->getObjectData()->warpRows, rows);
        QCOMPARE(m_picture->getObjectData()->warpCols, columns);
        QCOMPARE(m_picture->getObjectData()->warpGridChanged, 1);
    }

    // A material clicked while the warp's hand drags is refused; otherwise
    // the warp closes and the file is asked for.
    void materialDownloadRefusedDuringAWarpDrag()
    {
        CMaterialController *materials = CKVAppInstance::GetInstance()->getMaterialController();
        QVERIFY(materials);
        QSignalSpy asked(materials, &CMaterialController::downloadRequested);
        const auto click = [this] {
            return m_window->doClickedMaterialDownload(QStringLiteral("sticker"), QStringLiteral("s1"),
                                                       QStringLiteral("file:///nowhere/s1.png"), QStringLiteral("add"),
                                                       QStringLiteral("S"));
        };
        QVERIFY(m_warp->initDefaultControlWarpPoint());
        QVERIFY(!press(Qt::Key_Space));
        QCOMPARE(click(), -1);
        QVERIFY(m_warp->isWarpMode());
        QVERIFY(asked.isEmpty());
        QVERIFY(!release(Qt::Key_Space));
        QCOMPARE(click(), 0);
        QVERIFY(!m_warp->isWarpMode());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(2).toString(), QStringLiteral("/nowhere/s1.png"));

    }

    // Space goes on to the window's hand; the hand stays until a real release.
    void spaceAndOtherKeys()
    {
        QVERIFY(m_warp->initDefaultControlWarpPoint());
        QVERIFY(!press(Qt::Key_Space));
        QVERIFY(m_warp->isSpaceMoving());
        QVERIFY(!release(Qt::Key_Space, true));
        QVERIFY(m_warp->isSpaceMoving());
        QVERIFY(!release(Qt::Key_Space));
        QVERIFY(!m_warp->isSpaceMoving());
        QVERIFY(press(Qt::Key_A));
        QVERIFY(release(Qt::Key_A));
        QVERIFY(m_warp->isWarpMode());
    }

    // A recorded state that does not read restores nothing.
    void unreadableStateRestoresNothing()
    {
        QVERIFY(m_warp->initDefaultControlWarpPoint());
        const Points two{{1, 2}, {3, 4}};
        block().controlPoints = two;
        m_warp->restoreControlWarp(QStringLiteral("not a warp {"));
        QCOMPARE(block().controlPoints, two);
        CELControlTransformParams params(Points{{5, 6}}, Points{}, true);
        m_warp->restoreControlWarp(params.toJson());
        QCOMPARE(block().controlPoints, Points({{5, 6}}));
        QVERIFY(block().transformMode);
    }

    // Placed points left where they are leave every pixel as it was.
    void unmovedPointsChangeNoPixel()
    {
        const QImage before = pixels();
        QVERIFY(m_warp->initDefaultControlWarpPoint());
        block().controlPoints = Points{{10, 10}, {100, 15}, {50, 70}};
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(m_warp->applyControlWarp(QStringLiteral("confirm")));
        QCOMPARE(pixels(), before);
    }

    // Points moved by one affine map bend the picture by that map: the
    // result matches ImageMagick's affine distortion inside the picture.
    void affineMoveMatchesTheIndependentTool()
    {
        const Points placed{{15, 12}, {100, 20}, {40, 70}};
        QTransform map;
        map.translate(6, -3);
        map.rotate(8);
        map.scale(1.1, 0.95);
        Points moved;
        QStringList pairs;
        for (const QPointF &p : placed) {
            moved << map.map(p);
            // ImageMagick puts pixel centres at half-integers.
            pairs << QStringLiteral("%1,%2 %3,%4").arg(p.x() + 0.5).arg(p.y() + 0.5).arg(moved.last().x() + 0.5)
                         .arg(moved.last().y() + 0.5);
        }
        const QString theirs = m_folder.file(QStringLiteral("affine.png"));
        QProcess convert;
        convert.start(QStringLiteral("convert"), {m_path, QStringLiteral("-virtual-pixel"), QStringLiteral("transparent"),
                                                  QStringLiteral("-interpolate"), QStringLiteral("bilinear"),
                                                  QStringLiteral("-filter"), QStringLiteral("point"),
                                                  QStringLiteral("-distort"), QStringLiteral("Affine"),
                                                  pairs.join(QLatin1Char(' ')), theirs});
        QVERIFY(convert.waitForFinished(60000));
        QCOMPARE(convert.exitCode(), 0);

        QVERIFY(m_warp->initDefaultControlWarpPoint());
        block().controlPoints = placed;
        QVERIFY(press(Qt::Key_Return));
        block().controlPoints = moved;
        m_warp->pushControlWarpStep();
        QSignalSpy modes(m_warp, &CKvWarpUIControl::notifyWarpStateChanged);
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(!m_warp->isWarpMode());
        const QImage ours = pixels();
        const QImage other = QImage(theirs).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(ours.size(), other.size());
        const QTransform back = map.inverted();
        int compared = 0;
        int worst = 0;
        for (int y = 0; y < ours.height(); ++y) {
            for (int x = 0; x < ours.width(); ++x) {
                const QPointF source = back.map(QPointF(x, y));
                if (source.x() < 2 || source.y() < 2 || source.x() > ours.width() - 3 || source.y() > ours.height() - 3)
                    continue;
                const QRgb a = ours.pixel(x, y), b = other.pixel(x, y);
                worst = qMax(worst, qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b)))));
                ++compared;
            }
        }
        QVERIFY(compared > 4000);
        QVERIFY2(worst <= 2, qPrintable(QStringLiteral("largest difference %1").arg(worst)));
        // One undo of the page takes the warp away.
        QVERIFY(ours != QImage(m_path).convertToFormat(QImage::Format_ARGB32));
        m_window->undo();
        QCOMPARE(pixels(), QImage(m_path).convertToFormat(QImage::Format_ARGB32));
    }

    // The shipped table keeps the warp types off; the switch turns them on by name.
    void warpFunctionsSwitch()
    {
        QVERIFY(!m_window->isSupportFunction(QStringLiteral("control_warp")));
        qputenv("VMC_ENABLE_FUNCTIONS", "warp, control_warp");
        const auto restore = qScopeGuard([] { qunsetenv("VMC_ENABLE_FUNCTIONS"); });
        QVERIFY(m_window->isSupportFunction(QStringLiteral("control_warp")));
        QVERIFY(m_window->isSupportFunction(QStringLiteral("warp")));
        QVERIFY(!m_window->isSupportFunction(QStringLiteral("newFreeWarp")));
    }

    // Picking a warp type of the deform tool starts its mode on the selected picture.
    void deformToolStartsTheWarp()
    {
        QVERIFY(!m_warp->isWarpMode());
        QVERIFY(m_window->doSelectDeformTool(QStringLiteral("control_warp")));
        QVERIFY(m_warp->isControlWarp());
    }

    // The header bar's entries: canvas size and crop open their panels (the
    // crop also shows the cutter); the warps open theirs only where offered,
    // and the warp's end closes its panel.
    void headerEntriesOpenPanels()
    {
        const auto shown = [this](const char *page) {
            QQuickWidget *view = m_window->dialogView(QLatin1String(page));
            return view && !view->isHidden();
        };
        QVERIFY(m_window->openGeometryPanel(QStringLiteral("canvas")));
        QVERIFY(shown("KvCanvasAdjustProcessPanel.qml"));
        m_window->closeDialog(QString());
        QVERIFY(m_window->openGeometryPanel(QStringLiteral("crop")));
        QVERIFY(shown("KvCanvasCuttingProcessPanel.qml"));
        QVERIFY(m_framework->getCurrentDocument()->getCurrentPage()->isCutterVisible());
        m_window->doSetCutterVisable(false);
        m_window->closeDialog(QString());
        m_framework->getCurrentDocument()->getCurrentPage()->selectObject(m_picture);

        QVERIFY(!m_window->openGeometryPanel(QStringLiteral("control_warp")));
        QVERIFY(!m_warp->isWarpMode());
        QVERIFY(!m_window->openGeometryPanel(QStringLiteral("unknown")));
        qputenv("VMC_ENABLE_FUNCTIONS", "warp,control_warp");
        const auto restore = qScopeGuard([] { qunsetenv("VMC_ENABLE_FUNCTIONS"); });
        QVERIFY(m_window->openGeometryPanel(QStringLiteral("control_warp")));
        QVERIFY(m_warp->isControlWarp());
        QVERIFY(shown("KvObjectPhotoTransformPanel.qml"));
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(press(Qt::Key_Return));
        QVERIFY(!m_warp->isWarpMode());
        QTRY_VERIFY(!shown("KvObjectPhotoTransformPanel.qml"));
        QVERIFY(m_window->openGeometryPanel(QStringLiteral("warp")));
        QVERIFY(m_warp->isFreeWarp());
        QCOMPARE(tools()->getToolType(), int(CZoToolController::DEFORM));
    }

    // A turned picture has its rotation baked into its pixels before either
    // warp starts: the warp bends what the user sees.
    void startingBakesTheRotation_data()
    {
        QTest::addColumn<bool>("free");
        QTest::newRow("free warp") << true;
        QTest::newRow("control warp") << false;
    }

    void startingBakesTheRotation()
    {
        QFETCH(bool, free);
        m_picture->setRotate(30, QPointF(), false);
        const QSize upright = pixels().size();
        if (free) {
            tools()->setToolType(CZoToolController::DEFORM, {{"deformtype", "warp"}}, false);
            QVERIFY(m_warp->isFreeWarp());
        } else {
            QVERIFY(m_warp->initDefaultControlWarpPoint());
        }
        QVERIFY(m_warp->isWarpMode());
        QCOMPARE(m_picture->getRotate(), 0.0);
        // The turned picture's bounds hold more pixels than the upright one.
        QVERIFY(pixels().width() > upright.width());
        QVERIFY(pixels().height() > upright.height());
    }

    // Starting needs one shown picture; two selected or none refuse quietly.
    void startRefusals()
    {
        IKvPage *page = m_framework->getCurrentDocument()->getCurrentPage();
        page->clearSelection();
        QVERIFY(!m_warp->initDefaultControlWarpPoint());
        QVERIFY(!m_warp->isWarpMode());
        page->selectObject(m_picture);
        // The free warp needs the deform tool.
        tools()->setToolType(CZoToolController::SELECT, {}, false);
        QVERIFY(!m_warp->initDefaultBezierPoint());
    }

    // Saving, saving under a new name, switching to another tab, closing the
    // tab, grouping and adding a blank layer end a running warp before they
    // act: the warp is off, the picture keeps the warped shape (the
    // control-point warp's question is answered "Yes"), and a saved file
    // holds that shape, never a grid half-way. Ctrl+G groups like the command, also while a warp takes the
    // keys, but not while the canvas is moved with Space.
    void entryPointsEndTheWarp_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("free");
        for (const char *entry : {"save", "save as", "switch tab", "close tab", "group", "blank image", "Ctrl+G"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, free warp").arg(QLatin1String(entry))))
                << QString::fromLatin1(entry) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, control warp").arg(QLatin1String(entry))))
                << QString::fromLatin1(entry) << false;
        }
    }

    void entryPointsEndTheWarp()
    {
        QFETCH(QString, entry);
        QFETCH(bool, free);
        // Save writes over the picture the other tests open.
        QFile source(m_path);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray original = source.readAll();
        source.close();
        const auto restore = qScopeGuard([this, original] {
            QFile file(m_path);
            if (file.open(QIODevice::WriteOnly))
                file.write(original);
        });
        const QString saveAsPath = m_folder.file(QStringLiteral("warped.png"));
        const QString refPath = m_folder.file(QStringLiteral("unwarped.png"));
        QFile::remove(saveAsPath);
        QString answer = refPath;
        CKVMainWindow::setSaveFileDialogHook([&answer](const QString &, const QString &, const QString &,
                                                       QString *selected) {
            *selected = QStringLiteral("PNG File(*.png)");
            return answer;
        });
        const auto unhook = qScopeGuard([] { CKVMainWindow::setSaveFileDialogHook({}); });
        IDocument *document = m_framework->getCurrentDocument();
        if (entry == QLatin1String("switch tab")) {
            // A second tab to switch to; the picture's tab comes back first.
            const QString other = m_folder.file(QStringLiteral("b.png"));
            QImage(40, 30, QImage::Format_RGB32).save(other);
            QCOMPARE(m_window->openDocumentImpl(other, false, false, 0, QString()), 1);
            m_window->switchDocument(0);
            QCOMPARE(m_framework->getCurrentDocument(), document);
            document->getCurrentPage()->selectObject(m_picture);
        }
        const QImage before = pixels();
        // The page as a file before the warp (Save then writes this file again).
        QImage unwarped;
        if (entry.startsWith(QLatin1String("save"))) {
            QVERIFY(m_window->doSaveAsDocument());
            unwarped = QImage(refPath);
            QVERIFY(!unwarped.isNull());
            answer = saveAsPath;
            m_framework->getCurrentDocument()->getCurrentPage()->selectObject(m_picture);
        }

        if (free) {
            tools()->setToolType(CZoToolController::DEFORM, {{"deformtype", "warp"}}, false);
            QVERIFY(m_warp->isFreeWarp());
            dragFreeWarpNode();
        } else {
            QVERIFY(m_warp->initDefaultControlWarpPoint());
            block().controlPoints = Points{{10, 10}, {100, 15}, {50, 70}};
            QVERIFY(press(Qt::Key_Return));
            block().controlPoints[2] = QPointF(60, 60);
            m_warp->pushControlWarpStep();
        }
        QVERIFY(m_warp->isWarpMode());

        // The warp's question keeps the effect; a later "Save the changes?" is answered No.
        QStringList boxes;
        QTimer answers;
        answers.setInterval(10);
        connect(&answers, &QTimer::timeout, this, [&boxes] {
            auto *box = qobject_cast<CKVMsgBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QStringList texts;
            for (QLabel *label : box->findChildren<QLabel *>())
                texts.append(label->text());
            const QString text = texts.join(QLatin1Char('\n'));
            boxes << text;
            if (text.contains(QLatin1String("warp effect")))
                box->OnButtonYes();
            else
                box->OnButtonNo();
        });
        answers.start();

        const int documents = m_window->documentCount();
        QImage after;
        if (entry == QLatin1String("save")) {
            QVERIFY(m_window->doSaveDocument());
            after = pixels();
            const QImage saved(refPath);
            QCOMPARE(saved.size(), unwarped.size());
            QVERIFY(saved != unwarped);
        } else if (entry == QLatin1String("save as")) {
            QVERIFY(m_window->doSaveAsDocument());
            after = pixels();
            const QImage saved(saveAsPath);
            QCOMPARE(saved.size(), unwarped.size());
            QVERIFY(saved != unwarped);
        } else if (entry == QLatin1String("switch tab")) {
            m_window->switchDocument(1);
            QVERIFY(m_framework->getCurrentDocument() != document);
            after = pixels();
        } else if (entry == QLatin1String("close tab")) {
            after = QImage();
            QCOMPARE(m_window->closeDocument(0, false), 0);
            QCOMPARE(m_window->documentCount(), documents - 1);
        } else if (entry == QLatin1String("group")) {
            m_window->doCreateGroupObject(1, true);
            QVERIFY(m_picture->parentObject());
            after = pixels();
        } else if (entry == QLatin1String("blank image")) {
            IKvPage *page = m_framework->getCurrentDocument()->getCurrentPage();
            const int layers = page->getAllObjects().size();
            m_window->createBlankImage(QString(), 0, 0, Qt::white, true, true);
            QCOMPARE(page->getAllObjects().size(), layers + 1);
            after = pixels();
        } else {
            m_window->keyPressEvent(Qt::Key_Space, Qt::NoModifier, false);
            QVERIFY(m_warp->isSpaceMoving());
            m_window->keyPressEvent(Qt::Key_G, Qt::ControlModifier, false);
            QVERIFY(m_warp->isWarpMode());
            QVERIFY(!m_picture->parentObject());
            m_window->keyReleaseEvent(Qt::Key_Space, Qt::NoModifier, false);
            QVERIFY(!m_warp->isSpaceMoving());
            m_window->keyPressEvent(Qt::Key_G, Qt::ControlModifier, false);
            QVERIFY(m_picture->parentObject());
            after = pixels();
        }
        answers.stop();
        QVERIFY(!m_warp->isWarpMode());
        QCOMPARE(m_framework->getGlobalParam(free ? "warp_state" : "control_warp_state"), QStringLiteral("close"));
        if (!after.isNull())
            QVERIFY(after != before);
        const bool asks = entry != QLatin1String("group") && entry != QLatin1String("blank image")
                          && entry != QLatin1String("Ctrl+G");
        QCOMPARE(boxes.filter(QStringLiteral("warp effect")).size(), asks && !free ? 1 : 0);
    }
};

VMC_TEST_CLASS(TestMainWindowWarpControl)

#include "tst_mainwindow_warpcontrol.moc"
