/*
 * Tests the colour readout that follows the cursor and the overlay that turns a click into a
 * picked colour. The readout samples a real page shown in a QGraphicsView, and it is checked
 * through its getters, its position and the pixels of a grab. The overlay gets its canvas from a
 * fake window, and signal spies count what it reports. One document, page and view serve all
 * tests, so a background set by one test stays for the later ones.
 */
#include "TestMain.h"
#include "FakeMainWindow.h"

#include "ui/ColorPicker.h"
#include "ui/MouseCatcher.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/PageBgProp.h>

#include <QSignalSpy>
#include <QtTest>

class TestEyedropper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getCurrentPage();
        // A failure here makes Qt Test skip all test functions, so none of them runs with a null
        // page or view.
        QVERIFY(m_page);
        m_view = new QGraphicsView(m_page->getScene());
        m_view->resize(500, 400);
        m_view->show();
    }

    void cleanupTestCase()
    {
        // The view shows the page's scene, so it goes before the document is closed.
        delete m_view;
        m_framework->closeDocument(m_document);
        ReleaseFramework();
    }

    // The swatch shows the page colour; outline and cross take black over
    // light colours and white over the others.
    void readoutColourAndContrast_data()
    {
        QTest::addColumn<QColor>("page");
        QTest::addColumn<QColor>("contrast");
        QTest::newRow("light grey") << QColor(150, 150, 150) << QColor(0, 0, 0);
        // Differs from the light grey row only in green, 90 instead of 150, so green alone must be
        // able to turn the contrast to white.
        QTest::newRow("green below 100") << QColor(150, 90, 150) << QColor(255, 255, 255);
        QTest::newRow("dark") << QColor(20, 30, 40) << QColor(255, 255, 255);
    }

    void readoutColourAndContrast()
    {
        QFETCH(QColor, page);
        QFETCH(QColor, contrast);
        CPageBgProp background(m_page);
        background.m_bPageBackground = true;
        // Full opacity keeps the fill from blending with what lies below it, so the sampled colour
        // can be compared exactly.
        background.setData(CPageBgProp::FillColor, {{QStringLiteral("color"), page.name()},
                                                    {QStringLiteral("alpha"), 255}});
        background.setFillEnable(true);
        m_page->setBackground(background);

        MouseCatcher catcher(m_view);
        const QPoint onPage = m_view->mapFromScene(m_page->getRect().center());
        // mapFromScene() gives viewport coordinates, so the viewport has to do the global mapping;
        // going through the view would be off by its frame.
        catcher.followCursor(m_view->viewport()->mapToGlobal(onPage));
        QCOMPARE(catcher.getColor(), page);
        QCOMPARE(MouseCatcher::contrastColor(page), contrast);

        const QImage image = catcher.grab().toImage();
        const QSize box = catcher.size();
        // A quarter in from both sides is clear of the outline and the cross, so only the swatch
        // colour shows. The next probes hit the left outline, the upper arm of the cross and the
        // grey part at the bottom.
        QCOMPARE(QColor(image.pixel(box.width() / 4, box.height() / 4)), page);
        QCOMPARE(QColor(image.pixel(0, box.height() / 4)), contrast);
        QCOMPARE(QColor(image.pixel(box.width() / 2, int(box.height() * 0.33))), contrast);
        QCOMPARE(QColor(image.pixel(box.width() - 3, box.height() - 3)), QColor(100, 100, 100));
    }

    // Above and right of the cursor; beside it near the top; to its left near
    // the right edge. An unmoved cursor leaves the box alone.
    void placementNearEdges_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<bool>("nearTop");
        QTest::addColumn<bool>("nearRight");
        QTest::newRow("middle") << QPoint(200, 250) << false << false;
        QTest::newRow("top edge") << QPoint(200, 10) << true << false;
        QTest::newRow("right edge") << QPoint(480, 250) << false << true;
        QTest::newRow("top right corner") << QPoint(480, 5) << true << true;
    }

    void placementNearEdges()
    {
        QFETCH(QPoint, cursor);
        QFETCH(bool, nearTop);
        QFETCH(bool, nearRight);
        MouseCatcher catcher(m_view);
        // The gap to the cursor grows with the width ratio and is cut to whole pixels, as in the
        // expected positions below.
        const int offset = int(20 * CKVAppSetting::GetInstance()->getObjectWidthRatio());
        const QSize box = catcher.size();
        catcher.followCursor(m_view->mapToGlobal(cursor));
        catcher.doMovePostion();
        // With a gap of 20 and a box of 60 by 80, the cursor (200, 250) gives (220, 150). Near the
        // right edge (480, 250) gives (420, 150), and near the top (200, 10) gives (220, 10).
        const QPoint expected(nearRight ? cursor.x() - box.width() : cursor.x() + offset,
                              nearTop ? cursor.y() : cursor.y() - offset - box.height());
        QCOMPARE(catcher.pos(), expected);
        // Moves the box by hand to tell the cases apart: the second call sees the same cursor, so
        // it must not put the box back.
        catcher.move(1, 1);
        catcher.doMovePostion();
        QCOMPARE(catcher.pos(), QPoint(1, 1));
    }

    // Keys match in any letter case, and a key outside the three levels points gets the general
    // straw.
    void strawPerKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("black point") << "colorLevelInputLow" << "levels_straw_black.svg";
        QTest::newRow("any case") << "COLORLEVELINPUTLOW" << "levels_straw_black.svg";
        QTest::newRow("grey point") << "colorLevelGama" << "levels_straw_gray.svg";
        QTest::newRow("white point") << "colorlevelinputhigh" << "levels_straw_white.svg";
        QTest::newRow("other") << "pancolor" << "image_absorption.svg";
    }

    void strawPerKey()
    {
        QFETCH(QString, key);
        QFETCH(QString, file);
        QCOMPARE(ColorPicker::strawFile(key), file);
    }

    // The overlay covers the canvas view; a left click reports the colour
    // and closes; the right button alone closes without a report.
    void overlayClicks_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("reported");
        QTest::newRow("left") << false << true;
        QTest::newRow("right") << true << false;
    }

    void overlayClicks()
    {
        QFETCH(bool, right);
        const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
        QFETCH(bool, reported);
        FakeMainWindow window;
        window.widget.setGeometry(50, 60, 700, 500);
        window.view = m_view;
        window.viewRect = QRect(40, 30, 500, 400);
        auto *picker = new ColorPicker(QStringLiteral("colorLevelGama"), &window);
        // The overlay uses global coordinates: the widget at (50, 60) plus the canvas offset (40,
        // 30) gives (90, 90).
        QCOMPARE(picker->geometry(), QRect(window.widget.mapToGlobal(QPoint(40, 30)), QSize(500, 400)));
        // The readout exists from construction on but stays hidden at first.
        QVERIFY(picker->catcher() && picker->catcher()->isHidden());
        QSignalSpy picked(picker, &ColorPicker::colorSelect);
        QSignalSpy closed(picker, &ColorPicker::closePicker);
        QTest::mouseClick(picker, button, Qt::NoModifier, QPoint(10, 10));
        QCOMPARE(picked.count(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(picked.first().at(0).toString(), QStringLiteral("colorLevelGama"));
        // Both buttons close exactly once; they differ only in whether a colour is reported
        // before.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!picker->catcher());
        // The picker must outlive its own closing, because the test still reads catcher() and then
        // deletes it here. Only the readout is gone by then.
        delete picker;
    }

    // Without a canvas view the click reports an invalid colour.
    void clickWithoutCanvas()
    {
        FakeMainWindow window;
        ColorPicker picker(QStringLiteral("pancolor"), &window);
        QSignalSpy picked(&picker, &ColorPicker::colorSelect);
        QTest::mouseClick(&picker, Qt::LeftButton);
        QCOMPARE(picked.count(), 1);
        // The signal is still sent once, with the key first and the colour second, so a receiver
        // has to check that the colour is valid.
        QVERIFY(!picked.first().at(1).value<QColor>().isValid());
    }

private:
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    // Created and deleted by this class, unlike the page, which comes from the document and is not
    // deleted here.
    QGraphicsView *m_view = nullptr;
};

VMC_TEST_CLASS(TestEyedropper)
#include "tst_eyedropper.moc"
