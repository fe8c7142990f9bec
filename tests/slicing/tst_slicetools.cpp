// The slice tool's helpers: equal division and the cut along the guides, the
// slicing controller without and with a page, the export dialog's painted
// items, the context menu's entries and the export file names.

#include "SliceFixture.h"
#include "TestMain.h"

#include "slicing/ExportSliceItem.h"
#include "slicing/ExportSlicePreview.h"
#include "slicing/SlicingController.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QtTest>

namespace {

// Builds the map for the "preview" command, which shows a column grid without applying it. Both
// measures are always filled in: byCount picks the one that takes value and the other gets 1, so
// divideColumns(false, 40) asks for columns 40 pixels wide with a count of 1 that is switched off.
QVariantMap divideColumns(bool byCount, int value, bool preview = true)
{
    return {{"type", "preview"},
            {"preview", preview},
            {"vertical_enable", true},
            {"vertical_count_enable", byCount},
            {"vertical_count", byCount ? value : 1},
            {"vertical_pixel", byCount ? 1 : value}};
}

// Keeps the order of the list, so tests that compare the result check the order of the slices as
// well as their rectangles.
QList<QRect> userRects(const SliceList &list)
{
    QList<QRect> out;
    for (const CSliceItem &item : list) {
        if (item.type == CSliceItem::USER_SLICE)
            out << item.rcSlice;
    }
    return out;
}

// A dir of 0 is a horizontal guide at y = pos and a dir of 1 a vertical one at x = pos, as the
// cells expected in cutAlongTheGuides show.
QVariantMap guide(int dir, double pos)
{
    return {{"dir", dir}, {"pos", pos}};
}

// Matches the object name and not the visible text, because the text of an entry such as
// showSlices changes with the state. Without a match the result is null.
QAction *entry(QMenu *menu, const char *name)
{
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String(name))
            return action;
    }
    return nullptr;
}

// Pixels of this hue (yellow 60, blue 240), also where antialiasing dimmed them.
int countHue(const QImage &image, int hue)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Antialiasing onto black lowers the value but keeps hue and saturation: half-covered
            // blue is (0, 0, 128), still hue 240, and counts. Greys have saturation 0 and drop
            // out. The hue difference does not wrap at 360, so this suits hues well away from 0,
            // such as 60 and 240.
            n += c.saturation() > 120 && c.value() > 50 && std::abs(c.hue() - hue) < 20 ? 1 : 0;
        }
    }
    return n;
}

} // namespace

// Qt Test runs each private slot as a test, and one with a matching _data slot once per row of its
// table. The tests build their own scene, but they go through CUndoRedo::GetInstance() for undo,
// so they compare counts relatively or undo the step they have just made.
class TestSliceTools : public QObject
{
    Q_OBJECT

private slots:
    // 100 pixels by 3 gives 33, 33 and 34; by 40 pixels 40, 40 and 20; a
    // count of 0 gives nothing and ends the preview.
    void equalDivision_data()
    {
        QTest::addColumn<bool>("byCount");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("count 3") << true << 3 << QList<int>{33, 33, 34};
        QTest::newRow("40 pixels") << false << 40 << QList<int>{40, 40, 20};
        QTest::newRow("count 0") << true << 0 << QList<int>{};
        // 150 columns in 100 pixels would each be narrower than a pixel. One slice of the full
        // width is expected instead, and it still counts as a preview, unlike a count of 0.
        QTest::newRow("more parts than pixels") << true << 150 << QList<int>{100};
    }
    void equalDivision()
    {
        QFETCH(bool, byCount);
        QFETCH(int, value);
        QFETCH(QList<int>, widths);
        SliceScene s(100, 60);
        s.obj->runSliceFunction(divideColumns(byCount, value));
        // The preview must be active exactly when the grid has cells.
        QCOMPARE(s.obj->isDividePreview(), !widths.isEmpty());
        QList<int> got;
        // The previewed grid is read from divideSlices(), which is separate from the user slices
        // until the division is confirmed.
        for (const QRect &r : userRects(s.obj->divideSlices()))
            got << r.width();
        QCOMPARE(got, widths);
        // Nothing changes until OK; OK makes one undoable step.
        QVERIFY(s.obj->userSlices().isEmpty());
        s.obj->runSliceFunction({{"type", "divide"}, {"bDivide", true}});
        QVERIFY(!s.obj->isDividePreview());
        QCOMPARE(s.obj->userSlices().size(), widths.size());
        // The row with count 0 ends here: it made no slices, so there is no division to undo.
        if (widths.isEmpty())
            return;
        // QRect::right() is left + width - 1, so a last column that reaches the edge of a page 100
        // wide ends at 99. This catches a remainder lost in rounding.
        QCOMPARE(s.obj->allSlices().last().rcSlice.right(), 99);
        CUndoRedo::GetInstance()->undo();
        QVERIFY(s.obj->userSlices().isEmpty());
    }

    // A selected user slice is replaced by its cells, the others stay; without
    // a selection the grid replaces every user slice.
    void divisionWithAndWithoutSelection()
    {
        SliceScene s(200, 100);
        // The second argument is the index of the slice to select, here the first one; -1 selects
        // none.
        s.setUsers({QRect(0, 0, 100, 50), QRect(100, 50, 100, 50)}, 0);
        s.obj->runSliceFunction(divideColumns(true, 2));
        s.obj->runSliceFunction({{"type", "divide"}, {"bDivide", true}});
        // The grid covers only the selected slice: its 100 pixels give two cells 50 wide, which
        // keep its height of 50 and take its place in the list.
        QCOMPARE(userRects(s.obj->allSlices()),
                 (QList<QRect>{QRect(0, 0, 50, 50), QRect(50, 0, 50, 50), QRect(100, 50, 100, 50)}));
        // With a slice still selected, the next grid would divide that slice instead of the page.
        s.obj->setAllSelected(false);
        s.obj->runSliceFunction(divideColumns(true, 4));
        // A bDivide of false drops the preview: the three user slices from the first division stay
        // and the grid is emptied.
        s.obj->runSliceFunction({{"type", "divide"}, {"bDivide", false}});
        QCOMPARE(s.obj->userSlices().size(), 3);
        QVERIFY(s.obj->divideSlices().isEmpty());
        s.obj->runSliceFunction(divideColumns(true, 4));
        s.obj->runSliceFunction({{"type", "divide"}, {"bDivide", true}});
        QCOMPARE(userRects(s.obj->allSlices()), (QList<QRect>{QRect(0, 0, 50, 100), QRect(50, 0, 50, 100),
                                                              QRect(100, 0, 50, 100), QRect(150, 0, 50, 100)}));
    }

    // Guides on the edge or beyond the page cut nothing; No changes nothing.
    void cutAlongTheGuides_data()
    {
        QTest::addColumn<QList<QVariantMap>>("guides");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<QRect>>("cells");
        // The position 120.6 cuts at 120, so the fraction is dropped and not rounded up to 121.
        // Cells are listed row by row, from left to right.
        QTest::newRow("one each way") << QList<QVariantMap>{guide(0, 40), guide(1, 120.6)} << 0
                                      << QList<QRect>{QRect(0, 0, 120, 40), QRect(120, 0, 80, 40),
                                                      QRect(0, 40, 120, 60), QRect(120, 40, 80, 60)};
        // With no cut left, the page is still one cell, and that cell replaces the old user slice.
        // The row therefore expects an undoable step too.
        QTest::newRow("outside the page") << QList<QVariantMap>{guide(0, 0), guide(1, 200), guide(0, 500), guide(1, -3)}
                                          << 0 << QList<QRect>{QRect(0, 0, 200, 100)};
        QTest::newRow("answered no") << QList<QVariantMap>{guide(0, 40)} << 1 << QList<QRect>{QRect(10, 10, 30, 30)};
    }
    void cutAlongTheGuides()
    {
        QFETCH(QList<QVariantMap>, guides);
        QFETCH(int, answer);
        QFETCH(QList<QRect>, cells);
        SliceScene s(200, 100);
        s.setUsers({QRect(10, 10, 30, 30)});
        s.host.guideList = guides;
        s.host.answers = {answer};
        // Taken before the command because the stack may already hold steps; only the difference
        // is checked.
        const int commands = CUndoRedo::GetInstance()->count();
        s.obj->runSliceFunction({{"type", "referline"}});
        QCOMPARE(s.host.messages.size(), 1);
        QCOMPARE(s.host.messages.first().at(2), QString("YESNO"));
        QCOMPARE(userRects(s.obj->userSlices()), cells);
        // Yes, answer 0, adds a single command for the whole cut, however many cells it makes. No
        // adds none.
        QCOMPARE(CUndoRedo::GetInstance()->count(), commands + (answer == 0 ? 1 : 0));
        if (answer == 0) {
            CUndoRedo::GetInstance()->undo();
            QCOMPARE(userRects(s.obj->userSlices()), QList<QRect>{QRect(10, 10, 30, 30)});
        }
    }

    // Without a page: a null rectangle, the size (-1, -1), and commands that do nothing.
    void controllerWithoutAPage()
    {
        FakeSliceHost host;
        CSlicingController controller;
        controller.setHost(&host);
        QCOMPARE(controller.getCurSliceObjSize(), QSize(-1, -1));
        QVERIFY(controller.getCurSelectSliceRect().isNull());
        // This call and the next have no result to check; they must simply get through without a
        // slice object.
        controller.setSliceFuncion({{"type", "clear"}});
        controller.setSliceObjSize(QRect(0, 0, 10, 10));
        controller.showExportSlicingDialog();
        // Comparing the whole list also shows that the two commands before opened no dialog. The
        // export dialog itself opens even without a page.
        QCOMPARE(host.dialogs, QStringList{"KvExportSlicingDialog.qml"});
    }

    // With a page: the edit dialog's map moves the selected slice (undoably);
    // "export" opens the dialog.
    void controllerForwardsToTheSliceObject()
    {
        SliceScene s(200, 100);
        // The controller reaches the slice object through its host, so this line is what makes a
        // page available to it.
        s.host.current = s.obj;
        s.setUsers({QRect(10, 10, 30, 30)}, 0);
        CSlicingController controller;
        controller.setHost(&s.host);
        QCOMPARE(controller.getCurSliceObjSize(), QSize(200, 100));
        QCOMPARE(controller.getCurSelectSliceRect(), QRect(10, 10, 30, 30));
        controller.setSliceFuncion({{"type", "adjust"}, {"rect", QRect(50, 20, 40, 30)}});
        QCOMPARE(userRects(s.obj->userSlices()), QList<QRect>{QRect(50, 20, 40, 30)});
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(userRects(s.obj->userSlices()), QList<QRect>{QRect(10, 10, 30, 30)});
        controller.setSliceFuncion({{"type", "export"}});
        QCOMPARE(s.host.dialogs, QStringList{"KvExportSlicingDialog.qml"});
    }

    // Formats 1, 2 and 3 stand for png, jpg and gif. With 0 and 9 the name is expected back
    // unchanged.
    void exportFileNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("no suffix") << "/t/site" << 1 << "/t/site.png";
        // Only a dot after the last slash starts a suffix. Searching the whole path would find the
        // one in "a.b" and cut the name there.
        QTest::newRow("dot in the folder") << "/t/a.b/site" << 2 << "/t/a.b/site.jpg";
        QTest::newRow("other suffix") << "/t/site.bmp" << 3 << "/t/site.gif";
        // The comparison ignores case and takes jpeg as a spelling of jpg, so the name stays as
        // typed instead of becoming site.jpg.
        QTest::newRow("suffix in capitals") << "/t/site.JPEG" << 2 << "/t/site.JPEG";
        QTest::newRow("cancelled") << "" << 0 << "";
        QTest::newRow("no filter") << "/t/site.x" << 9 << "/t/site.x";
    }
    void exportFileNames()
    {
        QFETCH(QString, chosen);
        QFETCH(int, format);
        QFETCH(QString, name);
        QCOMPARE(CSlicingController::exportFileName(chosen, format), name);
    }

    // Click selects one slice, Shift-click adds and removes, a drag selects
    // what it touches; at 400 % the zoomed rectangles count.
    void exportItemSelection()
    {
        SliceScene s(200, 100);
        s.host.current = s.obj;
        s.setUsers({QRect(50, 25, 100, 50)});
        // The default host is set only around calls that need it and reset afterwards, because it
        // points into the local scene, which is gone when the test returns.
        CZoSliceObj::setDefaultHost(&s.host);
        CExportSliceItem item;
        CZoSliceObj::setDefaultHost(nullptr);
        item.setSize(QSizeF(200, 100));
        // The user slice leaves four automatic slices around it. Index 0 is the strip above, 1 the
        // part to the left and 2 the user slice; the other two lie to the right and below.
        QCOMPARE(item.slices().size(), 5);
        auto selected = [&item]() {
            QList<int> out;
            for (int i = 0; i < item.slices().size(); ++i) {
                if (item.slices().at(i).bSelect)
                    out << i;
            }
            return out;
        };
        item.mousePress(10, 10);
        item.mouseRelease(10, 10);
        QCOMPARE(selected(), QList<int>{0});
        item.setShiftKey(true);
        // The selection is made on release, so a click can be given here without a press.
        item.mouseRelease(100, 50);
        QCOMPARE(selected(), (QList<int>{0, 2}));
        item.mouseRelease(10, 10);
        QCOMPARE(selected(), QList<int>{2});
        item.setShiftKey(false);
        // A drag from the left slice into the user slice, upwards.
        item.mousePress(20, 60);
        // Drawing is switched on after the press, which sets the start, and off after the last
        // move. The drag spans x 20 to 80 and y 40 to 60, so it touches slices 1 and 2, and it
        // replaces the earlier selection.
        item.setDraw(true);
        item.mouseMove(80, 40);
        item.setDraw(false);
        QCOMPARE(selected(), (QList<int>{1, 2}));
        QVERIFY(!item.draw());
        // 400 %: about the item's centre, (10, 10) shows the page's (77.5, 40),
        // in the user slice, and (-200, 40) the left slice.
        item.setViewScale(4);
        item.mouseRelease(10, 10);
        QCOMPARE(selected(), QList<int>{2});
        // The page point is (-200 - 100) / 4 + 100 = 25 across and (40 - 50) / 4 + 50 = 47.5 down,
        // inside the left slice. A position outside the item's own bounds must therefore still be
        // accepted.
        item.mouseRelease(-200, 40);
        QCOMPARE(selected(), QList<int>{1});
        // Confirm hands the dialog's list to the slice object.
        CZoSliceObj::setDefaultHost(&s.host);
        item.setExportSlice();
        CZoSliceObj::setDefaultHost(nullptr);
        // All five slices are handed over, not just the chosen one; bSelect tells which are
        // selected.
        QCOMPARE(s.obj->exportSlicesList().size(), 5);
        QVERIFY(s.obj->exportSlicesList().at(1).bSelect);
    }

    // Painting: blue user outlines, a yellow selection, the badges the same on
    // screen at 100 % and 400 %; the preview draws its picture on every paint.
    void exportItemsPaint()
    {
        SliceScene s(200, 100);
        s.host.current = s.obj;
        s.host.pageImage = QImage(200, 100, QImage::Format_ARGB32);
        // Green has a hue of 120, well away from the yellow and blue that countHue looks for.
        s.host.pageImage.fill(QColor(0, 160, 0));
        s.setUsers({QRect(50, 25, 100, 50)});
        CZoSliceObj::setDefaultHost(&s.host);
        CExportSliceItem item;
        CExportSlicePreview preview;
        CZoSliceObj::setDefaultHost(nullptr);
        QCOMPARE(QSizeF(preview.width(), preview.height()), QSizeF(200, 100));
        // The second round paints onto a fresh image, so a picture used up or drawn only by the
        // first paint would show as black.
        for (int round = 0; round < 2; ++round) {
            QImage picture(200, 100, QImage::Format_ARGB32);
            picture.fill(Qt::black);
            QPainter painter(&picture);
            preview.paint(&painter);
            painter.end();
            QCOMPARE(picture.pixelColor(100, 50), QColor(0, 160, 0));
        }
        item.setSize(QSizeF(200, 100));
        auto paint = [&item]() {
            QImage picture(200, 100, QImage::Format_ARGB32);
            picture.fill(Qt::black);
            QPainter painter(&picture);
            item.paint(&painter);
            return picture;
        };
        item.mouseRelease(100, 60);
        const QImage normal = paint();
        QVERIFY(countHue(normal, 60) > 150);
        QVERIFY(countHue(normal, 240) > 30);
        // This corner lies in the automatic slice at the top, so blue here would mean that it was
        // painted like a user slice.
        QCOMPARE(countHue(normal.copy(0, 0, 40, 20), 240), 0);
    }

    // The badges keep their size on screen: a small user slice at the centre,
    // its badge at 100 % and at 400 %.
    void badgesKeepTheirSizeWhenZoomed()
    {
        SliceScene s(200, 100);
        s.host.current = s.obj;
        // The slice is centred on (100, 50), the point the zoom keeps in place, so it stays in
        // view at 400 %.
        s.setUsers({QRect(90, 45, 20, 10)});
        CZoSliceObj::setDefaultHost(&s.host);
        CExportSliceItem item;
        CZoSliceObj::setDefaultHost(nullptr);
        item.setSize(QSizeF(200, 100));
        // Counts blue in a square of 14 pixels that starts one pixel inside the given corner,
        // which is where the slice's top left corner appears at that scale.
        auto badgeAt = [&item](double scale, QPoint corner) {
            item.setViewScale(scale);
            QImage picture(200, 100, QImage::Format_ARGB32);
            picture.fill(Qt::black);
            QPainter painter(&picture);
            item.paint(&painter);
            painter.end();
            return countHue(picture.copy(QRect(corner + QPoint(1, 1), QSize(14, 14))), 240);
        };
        const int normal = badgeAt(1, QPoint(90, 45));
        // At 400 % the corner (90, 45) is shown at (100 - 40, 50 - 20).
        const int zoomed = badgeAt(4, QPoint(60, 30));
        // Without this lower bound, two pictures with no badge at all would compare as equal
        // below.
        QVERIFY(normal > 50);
        QVERIFY2(std::abs(normal - zoomed) <= normal / 5, qPrintable(QString("%1 %2").arg(normal).arg(zoomed)));
    }

    // The menu per state: nothing under the pointer, an automatic slice, a
    // user slice, all slices hidden, no guides; the right-clicked slice
    // becomes the only selected one.
    void contextMenuEntries()
    {
        SliceScene s(200, 100);
        s.setUsers({QRect(50, 25, 100, 50)}, -1);
        s.host.guideList = {guide(0, 10)};
        auto enabled = [](QMenu *menu, const char *name) { return entry(menu, name)->isEnabled(); };

        // Remembered so that the check below can show that a right click outside the page reports
        // no change of selection.
        const int selections = s.host.selectChanged;
        // Built without a parent, so the caller owns the menu and the unique_ptr deletes it.
        std::unique_ptr<QMenu> outside(s.obj->buildSliceMenu(QPointF(500, 500), nullptr));
        // QMenu lists separators as actions too, so any in the menu are part of this number.
        QCOMPARE(outside->actions().size(), 11);
        QVERIFY(!enabled(outside.get(), "deleteSlice"));
        QVERIFY(!enabled(outside.get(), "editSlice"));
        QVERIFY(!enabled(outside.get(), "promoteSlice"));
        QVERIFY(enabled(outside.get(), "clearSlices"));
        QVERIFY(enabled(outside.get(), "sliceByGuides"));
        QCOMPARE(s.host.selectChanged, selections);

        std::unique_ptr<QMenu> automatic(s.obj->buildSliceMenu(QPointF(10, 10), nullptr));
        QVERIFY(!enabled(automatic.get(), "deleteSlice"));
        QVERIFY(enabled(automatic.get(), "promoteSlice"));
        QCOMPARE(s.obj->getCurSelectSliceRect(), QRect(0, 0, 200, 25));
        entry(automatic.get(), "promoteSlice")->trigger();
        QCOMPARE(s.obj->userSlices().size(), 2);

        // A new menu is built after each change, since the entries are enabled for the state at
        // the time of building.
        std::unique_ptr<QMenu> user(s.obj->buildSliceMenu(QPointF(100, 50), nullptr));
        QVERIFY(enabled(user.get(), "deleteSlice"));
        QVERIFY(!enabled(user.get(), "promoteSlice"));
        QCOMPARE(s.obj->getCurSelectSliceRect(), QRect(50, 25, 100, 50));
        // The automatic slice was selected by the right click before, so a count of 1 shows that
        // the new click also cleared that selection.
        int selectedCount = 0;
        for (const CSliceItem &item : s.obj->allSlices())
            selectedCount += item.bSelect ? 1 : 0;
        QCOMPARE(selectedCount, 1);
        entry(user.get(), "editSlice")->trigger();
        QCOMPARE(s.host.dialogs, QStringList{"KvEditSlice.qml"});
        // Read before the trigger, to compare with the text in the menu built once the slices are
        // hidden.
        const QString hideText = entry(user.get(), "showSlices")->text();
        entry(user.get(), "showSlices")->trigger();
        QCOMPARE(s.host.showSlice.last(), false);

        s.host.guideList.clear();
        std::unique_ptr<QMenu> hidden(s.obj->buildSliceMenu(QPointF(100, 50), nullptr));
        QVERIFY(!enabled(hidden.get(), "showAutoSlices"));
        QVERIFY(!enabled(hidden.get(), "sliceByGuides"));
        QVERIFY(entry(hidden.get(), "showSlices")->text() != hideText || hideText.isEmpty());
        entry(hidden.get(), "exportSlices")->trigger();
        // Only the last entry is compared, because the list already holds the edit dialog opened
        // earlier.
        QCOMPARE(s.host.dialogs.last(), QString("KvExportSlicingDialog.qml"));
    }
};

// The class with Q_OBJECT sits in a source file, so moc's output has to be included at the end of
// this same file; without it the meta-object that Qt Test finds the slots through would be
// undefined at link time.
VMC_TEST_CLASS(TestSliceTools)
#include "tst_slicetools.moc"
