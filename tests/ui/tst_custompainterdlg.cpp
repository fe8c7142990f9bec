/*
 * Drives CCustomPainterDlg with clicks, keys and mouse events and checks the name, the keep-colour
 * answer, the exec result and the window position it ends with. The next default painter number is
 * kept outside the dialog, behind UtilFunction, so the tests share it and init puts it back to 1
 * before each one. The endings run the dialog modally through run, which queues the closing action
 * before the event loop starts. The other tests build or show the dialog without exec.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "ui/CustomPainterDlg.h"
#include "util/KVAppSetting.h"
#include "util/UtilFunction.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// Runs the dialog modally and performs action once its event loop is running.
int run(CCustomPainterDlg &dialog, const std::function<void()> &action)
{
    // The zero timer has to be set before exec, which blocks until the dialog ends. It fires only
    // once an event loop runs, so the action finds the dialog already modal.
    QTimer::singleShot(0, &dialog, action);
    return dialog.exec();
}

} // namespace

class TestCustomPainterDlg : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        UtilFunction::setNextPainterNumber(1);
    }

    void proposesTheNextDefaultName()
    {
        // Any number but the 1 from init will do here: 4 shows that the name is built from the
        // stored value.
        UtilFunction::setNextPainterNumber(4);
        CCustomPainterDlg dialog(nullptr);
        QCOMPARE(dialog.painterName(), QStringLiteral("custom painter4"));
        QCOMPARE(dialog.isKeepColor(), 0);
        QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("set custom painter"));
        QCOMPARE(dialog.confirmButton()->text(), QStringLiteral("Confirm"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!dialog.parent());
    }

    // How the dialog ends, and what it does to the next default number.
    void endings_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("next");
        // The dialog has its own result codes: 0 for confirm and 2 for cancel. They are not
        // QDialog::Accepted (1) and Rejected (0), so a caller cannot compare with those.
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("nextAfter");
        // A confirmed number at or above the next one moves it to that number plus one: 5 against
        // 3 gives 6.
        QTest::newRow("confirm, number above") << "confirm" << "custom painter5" << 3 << 0 << 6;
        // The space before the number does not hide it: 3 equals the next number, which becomes 4.
        QTest::newRow("confirm, number equal") << "confirm" << "custom painter 3" << 3 << 0 << 4;
        // The number never goes back: 2 is below 3, so 3 stays.
        QTest::newRow("confirm, number below") << "confirm" << "custom painter2" << 3 << 0 << 3;
        QTest::newRow("confirm, own name") << "confirm" << "leaves" << 3 << 0 << 3;
        QTest::newRow("Return confirms") << "return" << "custom painter9" << 3 << 0 << 10;
        // Confirming this name would give 10, as the Return row shows; cancelling leaves 3.
        QTest::newRow("cancel") << "cancel" << "custom painter9" << 3 << 2 << 3;
        QTest::newRow("Escape cancels") << "escape" << "custom painter9" << 3 << 2 << 3;
        QTest::newRow("closing cancels") << "close" << "custom painter9" << 3 << 2 << 3;
    }

    void endings()
    {
        QFETCH(QString, how);
        QFETCH(QString, name);
        QFETCH(int, next);
        QFETCH(int, result);
        QFETCH(int, nextAfter);
        UtilFunction::setNextPainterNumber(next);
        CCustomPainterDlg dialog(nullptr);
        // The action captures locals by reference, which holds because run returns only after the
        // dialog has ended.
        const int answer = run(dialog, [&] {
            dialog.nameEdit()->setText(name);
            if (how == QLatin1String("confirm"))
                dialog.confirmButton()->click();
            else if (how == QLatin1String("cancel"))
                dialog.cancelButton()->click();
            else if (how == QLatin1String("return"))
                QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(dialog.nameEdit(), Qt::Key_Escape);
            else
                dialog.close();
        });
        QCOMPARE(answer, result);
        QCOMPARE(UtilFunction::getNextPainterNumber(), nextAfter);
        // The typed name can still be read after the dialog ended, also after a cancel.
        QCOMPARE(dialog.painterName(), name);
    }

    void nameHoldsTwentyCharacters()
    {
        CCustomPainterDlg dialog(nullptr);
        // Without this the typed letters would join the proposed default name and the limit would
        // come sooner. Of the 26 letters typed next, the first twenty, a to t, stay.
        dialog.nameEdit()->clear();
        QTest::keyClicks(dialog.nameEdit(), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        QCOMPARE(dialog.painterName(), QStringLiteral("abcdefghijklmnopqrst"));
        dialog.keepColorBox()->setChecked(true);
        QCOMPARE(dialog.isKeepColor(), 1);
    }

    // Dragged by the title strip, the dialog stays inside its owner.
    void dragStaysInsideTheOwner_data()
    {
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<QString>("edge");
        QTest::newRow("far left and up") << QPoint(-3000, -3000) << "topleft";
        QTest::newRow("far right and down") << QPoint(3000, 3000) << "bottomright";
        QTest::newRow("a little") << QPoint(10, 5) << "";
    }

    void dragStaysInsideTheOwner()
    {
        QFETCH(QPoint, move);
        QFETCH(QString, edge);
        QWidget owner;
        owner.setGeometry(100, 100, 900, 700);
        owner.show();
        CCustomPainterDlg dialog(&owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The owner's area in screen coordinates, because the dialog is a window of its own and
        // its pos is a screen position.
        const QRect area(owner.mapToGlobal(QPoint(0, 0)), owner.size());
        const QPoint start = dialog.frameGeometry().topLeft();
        const QPoint grip(20, 20);
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, grip);
        // Built by hand to carry a local and a global position and the left button held down, as
        // in a real drag. A move has no button of its own, hence NoButton before LeftButton.
        QMouseEvent drag(QEvent::MouseMove, QPointF(grip + move), QPointF(dialog.mapToGlobal(grip) + move),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &drag);
        QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, grip + move);
        const QPoint at = dialog.pos();
        if (edge == QLatin1String("topleft")) {
            QCOMPARE(at, area.topLeft());
        } else if (edge == QLatin1String("bottomright")) {
            // Uses x plus width, since QRect::right is one less. For an area at (100, 100) of 900
            // by 700 and a dialog of 400 by 300 this gives (600, 500).
            QCOMPARE(at, QPoint(area.x() + area.width() - dialog.width(), area.y() + area.height() - dialog.height()));
        } else {
            // An empty edge means no clamping: the dialog moves by exactly (10, 5).
            QCOMPARE(at, start + move);
        }
        // A press below the title strip drags nothing.
        const QPoint before = dialog.pos();
        // The layout scales with the height ratio, so the point does too; at a ratio of 1 it is y
        // = 120, against 20 for the grip.
        const QPoint body(20, int(120 * CKVAppSetting::GetInstance()->getObjectHeightRatio()));
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, body);
        QMouseEvent still(QEvent::MouseMove, QPointF(body + QPoint(40, 40)), QPointF(dialog.mapToGlobal(body) + QPoint(40, 40)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &still);
        QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, body);
        QCOMPARE(dialog.pos(), before);
    }
};

VMC_TEST_CLASS(TestCustomPainterDlg)
#include "tst_custompainterdlg.moc"
