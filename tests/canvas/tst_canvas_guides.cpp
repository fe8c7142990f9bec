/*
 * Drives the canvas guide controller against a real CGuideManager that sits behind a fake window.
 * A test sets the fake's document flag, page size or resolution, calls the controller, then reads
 * the outcome from several places: the returned id and lastError, the manager's own list, count or
 * state, and the number of hasGuideChanged signals. The controller is given the manager through
 * the host, so taking the document away cuts that path while the test can still look into the
 * manager itself. The dialog test runs the modal dialog and operates it from a queued timer.
 */
#include "TestMain.h"

#include "canvas/GuideController.h"
#include "canvas/GuideHost.h"
#include "ui/KVCreateGuideDlg.h"

#include <framework/GuideManager.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// A window whose current document is an 800 x 600 page with a guide manager
// of its own; the document can be taken away.
class FakeGuideHost : public IGuideHost
{
public:
    // The first callback gives the manager its page rectangle; the second takes its two values and
    // does nothing. The rectangle is fixed, so a test that changes the size field alters what
    // documentSize answers but not the manager's own page.
    std::unique_ptr<CGuideManager> manager{
        new CGuideManager([] { return QRectF(0, 0, 800, 600); }, [](int, double) {})};
    // False makes guideManager answer null, yet the manager stays alive, so a test can still count
    // the guides in it.
    bool document = true;
    QSizeF size{800, 600};
    // The dialog test sets no resolution and relies on this one: 10 mm at 300 dpi is 118 pixels.
    int dpi = 300;
    bool shortcuts = true;
    QWidget parent;

    IGuideManager *guideManager() const override { return document ? manager.get() : nullptr; }
    QSizeF documentSize() const override { return size; }
    int documentResolution() const override { return dpi; }
    QWidget *dialogParent() const override { return const_cast<QWidget *>(&parent); }
    bool shortcutsEnabled() const override { return shortcuts; }
    void setShortcutsEnabled(bool enabled) override { shortcuts = enabled; }
};

} // namespace

// Qt Test runs init and cleanup around each test slot, and around each row of a slot with a data
// table, so no row sees guides or a changed resolution left by the row before it.
class TestCanvasGuides : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The controller is built on a raw pointer to the host, so the host has to exist first,
        // and cleanup lets it go last.
        m_host = std::make_unique<FakeGuideHost>();
        m_guides = std::make_unique<CGuideController>(m_host.get());
    }

    void cleanup()
    {
        m_guides.reset();
        m_host.reset();
    }

    // A guide typed in the dialog's units lands at its pixel position; text
    // that is no position, or a unit with nothing to measure against, lays
    // nothing and says why.
    void byNumbers_data()
    {
        // The percent rows pin the meaning down: 0 is measured along the height, 1 along the
        // width.
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSizeF>("size");
        // Rows with an error carry -1 here as a filler; the test returns before it would compare a
        // position.
        QTest::addColumn<int>("expected");
        // A fragment that lastError must contain. An empty text marks a row that has to succeed.
        QTest::addColumn<QString>("error");
        const QSizeF page(800, 600);
        // 10 / 25.4 * 300 = 118.11, which lands on 118. The next row gives exactly 3000, past the
        // page's edge and still accepted.
        QTest::newRow("10 mm at 300 dpi") << 0 << 0 << "10" << 300 << page << 118 << "";
        QTest::newRow("254 mm at 300 dpi") << 1 << 0 << "254" << 300 << page << 3000 << "";
        // A resolution of 0 shows that pixels, like the percent rows below, need none.
        QTest::newRow("pixels as typed, spaces around") << 1 << 1 << " 250 " << 0 << page << 250 << "";
        QTest::newRow("half the width") << 1 << 2 << "50" << 0 << page << 400 << "";
        QTest::newRow("a third of the height") << 0 << 2 << "33" << 0 << page << 198 << "";
        // Guides may lie off the page, as a dragged guide may while it moves.
        QTest::newRow("off the page") << 0 << 1 << "-5000" << 0 << page << -5000 << "";
        QTest::newRow("not a number") << 0 << 1 << "12px" << 300 << page << -1 << "is not a whole number";
        QTest::newRow("empty") << 0 << 1 << "" << 300 << page << -1 << "is not a whole number";
        QTest::newRow("over six characters") << 0 << 1 << "0000012" << 300 << page << -1
                                             << "is longer than 6 characters";
        // Six characters pass the length check, so here it is the range that refuses the number.
        QTest::newRow("above the range") << 0 << 1 << "100000" << 300 << page << -1 << "is outside -99999 to 99999";
        // Six characters hold no number below the range: the length refuses it.
        QTest::newRow("below the range") << 0 << 1 << "-100000" << 300 << page << -1
                                         << "is longer than 6 characters";
        QTest::newRow("lowest") << 0 << 1 << "-99999" << 300 << page << -99999 << "";
        QTest::newRow("millimetres without a resolution") << 0 << 0 << "10" << 0 << page << -1
                                                          << "has no pixel position";
        // A default QSizeF is invalid, with -1 for both sides, so there is no height to take ten
        // percent of.
        QTest::newRow("percent of an empty page") << 0 << 2 << "10" << 300 << QSizeF() << -1
                                                  << "has no pixel position";
        // 99999 / 25.4 * 2000000000 is about 7.9 million million, far above the largest int of
        // 2147483647, so the conversion has to give up before it narrows the value.
        QTest::newRow("millimetres beyond the int range") << 0 << 0 << "99999" << 2000000000 << page << -1
                                                          << "has no pixel position";
        // 99999 / 25.4 * 3000 is about 11.8 million. That fits an int, so the conversion succeeds
        // and the refusal comes one step later, when the guide is to be laid.
        QTest::newRow("further than the document takes") << 0 << 0 << "99999" << 3000 << page << -1
                                                         << "took no guide";
        QTest::newRow("unknown unit") << 0 << 7 << "10" << 300 << page << -1 << "has no pixel position";
    }

    void byNumbers()
    {
        QFETCH(int, direction);
        QFETCH(int, unit);
        QFETCH(QString, text);
        QFETCH(int, dpi);
        QFETCH(QSizeF, size);
        QFETCH(int, expected);
        QFETCH(QString, error);
        m_host->dpi = dpi;
        m_host->size = size;
        QSignalSpy changed(m_guides.get(), &CGuideController::hasGuideChanged);

        const int id = m_guides->addGuideByNumbers(direction, unit, text);
        QVariantList guides;
        m_host->manager->listGuides(guides);
        // A refused guide must leave no trace: id -1, an empty list, no signal and hasGuide still
        // false.
        if (!error.isEmpty()) {
            QCOMPARE(id, -1);
            QVERIFY2(m_guides->lastError().contains(error), qPrintable(m_guides->lastError()));
            QVERIFY(guides.isEmpty());
            QCOMPARE(changed.count(), 0);
            QVERIFY(!m_guides->hasGuide());
            return;
        }
        QVERIFY(id >= 0);
        QVERIFY(m_guides->lastError().isEmpty());
        QCOMPARE(guides.size(), 1);
        const QVariantMap guide = guides.first().toMap();
        QCOMPARE(guide.value(QStringLiteral("direction")).toInt(), direction);
        QCOMPARE(guide.value(QStringLiteral("position")).toInt(), expected);
        QCOMPARE(guide.value(QStringLiteral("unit")).toInt(), unit);
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_guides->hasGuide());
    }

    // Without a document every command does nothing and nothing is told to QML.
    void withoutDocument()
    {
        m_host->document = false;
        QSignalSpy changed(m_guides.get(), &CGuideController::hasGuideChanged);
        QCOMPARE(m_guides->addRulerGuide(0, 10, 1), -1);
        QCOMPARE(m_guides->addGuideByNumbers(0, 1, QStringLiteral("10")), -1);
        QVERIFY(!m_guides->lastError().isEmpty());
        // An arbitrary mark: a conversion that fails must leave the caller's variable as it was.
        int pixels = 7;
        QVERIFY(!m_guides->guidePixelPosition(0, 1, 10, pixels));
        QCOMPARE(pixels, 7);
        m_guides->hideGuides();
        m_guides->lockGuides();
        m_guides->toggleGuidesHidden();
        m_guides->clearGuides();
        m_guides->releaseRulerGuide(0);
        QVERIFY(!m_guides->hasGuide());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_host->manager->count(), 0);
    }

    // The submenu acts on every guide at once; the shortcuts switch between
    // the two states.
    void submenu()
    {
        IGuideManager *guides = m_host->manager.get();
        QVERIFY(m_guides->addRulerGuide(0, 100, 1) >= 0);
        QVERIFY(m_guides->addRulerGuide(1, 200, 1) >= 0);
        m_guides->hideGuides();
        // State 2 is the hidden one and state 1 the locked one, as the pairs of calls below show.
        QVERIFY(guides->getGuideState(2));
        m_guides->showGuides();
        QVERIFY(!guides->getGuideState(2));
        m_guides->lockGuides();
        QVERIFY(guides->getGuideState(1));
        m_guides->unlockGuides();
        QVERIFY(!guides->getGuideState(1));
        m_guides->toggleGuidesHidden();
        QVERIFY(guides->getGuideState(2));
        m_guides->toggleGuidesHidden();
        QVERIFY(!guides->getGuideState(2));
        m_guides->toggleGuidesLocked();
        QVERIFY(guides->getGuideState(1));
        m_guides->toggleGuidesLocked();
        QVERIFY(!guides->getGuideState(1));
        QCOMPARE(guides->count(), 2);
    }

    // Clearing tells QML once; clearing again, with no guide left, tells it
    // again all the same.
    void clear()
    {
        QSignalSpy changed(m_guides.get(), &CGuideController::hasGuideChanged);
        QVERIFY(m_guides->addRulerGuide(0, 100, 1) >= 0);
        QVERIFY(m_guides->addRulerGuide(1, 200, 1) >= 0);
        // Two guides but one signal: the first turns hasGuide from false to true, the second
        // changes nothing.
        QCOMPARE(changed.count(), 1);
        m_guides->clearGuides();
        QCOMPARE(m_host->manager->count(), 0);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!m_guides->hasGuide());
        m_guides->clearGuides();
        QCOMPARE(changed.count(), 3);
    }

    // A ruler drag dropped back onto the ruler takes its guide away; an id
    // of -1 (no guide was made) leaves the others alone.
    void rulerDrag()
    {
        QSignalSpy changed(m_guides.get(), &CGuideController::hasGuideChanged);
        const int id = m_guides->addRulerGuide(0, 40, 1);
        QVERIFY(id >= 0);
        QCOMPARE(changed.count(), 1);
        m_guides->releaseRulerGuide(-1);
        QCOMPARE(m_host->manager->count(), 1);
        m_guides->releaseRulerGuide(id);
        QCOMPARE(m_host->manager->count(), 0);
        QCOMPARE(changed.count(), 2);
        // Guides the undo history brings back are told on the next sync.
        QVERIFY(m_guides->addRulerGuide(1, 40, 1) >= 0);
        // This goes to the manager directly, past the controller, so no signal comes until
        // syncHasGuide compares. The count of 4 is 2 from above, 1 for the new guide and 1 for the
        // sync. The second sync finds nothing new.
        m_host->manager->removeGuide(-1);
        m_guides->syncHasGuide();
        QCOMPARE(changed.count(), 4);
        m_guides->syncHasGuide();
        QCOMPARE(changed.count(), 4);
    }

    // The dialog as the user runs it: the shortcuts are off while it is up;
    // Confirm lays the guide, Cancel nothing.
    void dialog_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm") << true;
        QTest::newRow("cancel") << false;
    }

    void dialog()
    {
        QFETCH(bool, confirm);
        bool seen = false;
        // Starts as true so that the check after the run passes only if the timer really saw the
        // shortcuts off.
        bool shortcutsDuringRun = true;
        // Queued before the dialog opens, because createGuideByDialog blocks in the dialog's event
        // loop and the timer fires inside it. The locals captured by reference are still alive
        // then.
        QTimer::singleShot(0, this, [&]() {
            auto *dialog = qobject_cast<CKVCreateGuideDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen = true;
            shortcutsDuringRun = m_host->shortcuts;
            dialog->verticalButton()->setChecked(true);
            dialog->unitBox()->setCurrentIndex(CKVCreateGuideDlg::UnitMillimetre);
            dialog->positionEdit()->setText(QStringLiteral("10"));
            (confirm ? dialog->confirmButton() : dialog->cancelButton())->click();
        });
        m_guides->createGuideByDialog();
        QVERIFY(seen);
        QVERIFY(!shortcutsDuringRun);
        // Holds for both rows: cancelling has to give the shortcuts back just as confirming does.
        QVERIFY(m_host->shortcuts);
        QVariantList guides;
        m_host->manager->listGuides(guides);
        QCOMPARE(guides.size(), confirm ? 1 : 0);
        if (confirm) {
            QCOMPARE(guides.first().toMap().value(QStringLiteral("direction")).toInt(), 1);
            QCOMPARE(guides.first().toMap().value(QStringLiteral("position")).toInt(), 118);
        }
    }

private:
    std::unique_ptr<FakeGuideHost> m_host;
    // Declared after the host, so that it is also destroyed first if the test object goes away
    // with both still set.
    std::unique_ptr<CGuideController> m_guides;
};

VMC_TEST_CLASS(TestCanvasGuides)
#include "tst_canvas_guides.moc"
