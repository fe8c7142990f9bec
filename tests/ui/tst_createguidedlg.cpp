/*
 * Exercises the dialog that asks for a new guide's position, direction and unit. Its answer codes
 * are obtained by running it modally while a queued action presses a button or key; values and
 * painting are read from a dialog that is not run. The ruler unit comes from shared application
 * settings, so it is saved before the first test and put back after the last. Dragging is checked
 * with hand-made mouse events against the main window's rectangle.
 */
#include "TestMain.h"

#include "ui/KVCreateGuideDlg.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// exec() blocks, so the action is queued first and runs inside the dialog's own event loop. It has
// to close the dialog, or exec() doesn't return.
int runWith(CKVCreateGuideDlg &dlg, const std::function<void()> &action)
{
    QTimer::singleShot(0, &dlg, action);
    return dlg.exec();
}

} // namespace

class TestCreateGuideDlg : public QObject
{
    Q_OBJECT

private slots:
    // The settings object is a singleton shared with the other code in the process, and
    // unitFromRuler() overwrites its unit.
    void initTestCase() { m_unit = CKVAppSetting::GetInstance()->getRulerUnit(); }
    void cleanupTestCase() { CKVAppSetting::GetInstance()->setRulerUnit(m_unit); }

    void results_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("result");
        // Confirm answers 0, unlike QDialog's usual Accepted, which is 1. A caller must compare
        // with the exact code and not test for non-zero.
        QTest::newRow("Confirm") << 0 << 0;
        QTest::newRow("Cancel") << 1 << 1;
        QTest::newRow("Escape") << 2 << 2;
    }

    void results()
    {
        QFETCH(int, how);
        QFETCH(int, result);
        QWidget mainWindow;
        CKVCreateGuideDlg dlg(&mainWindow, CKVMsgBox::ButtonOkCancel);
        // The main window is passed in, yet it doesn't become the dialog's QObject parent, so it
        // won't delete the dialog.
        QVERIFY(!dlg.parent());
        const int answer = runWith(dlg, [&] {
            if (how == 0)
                dlg.confirmButton()->click();
            else if (how == 1)
                dlg.cancelButton()->click();
            else
                QTest::keyClick(&dlg, Qt::Key_Escape);
        });
        QCOMPARE(answer, result);
    }

    // Only "px" opens on pixels; every other unit on millimetres. The
    // dialog draws its dark panel and title strip in each.
    void unitFromRuler_data()
    {
        QTest::addColumn<QString>("ruler");
        QTest::addColumn<int>("unit");
        QTest::newRow("px") << "px" << int(CKVCreateGuideDlg::UnitPixel);
        QTest::newRow("mm") << "mm" << int(CKVCreateGuideDlg::UnitMillimetre);
        QTest::newRow("cm") << "cm" << int(CKVCreateGuideDlg::UnitMillimetre);
        QTest::newRow("inch") << "inch" << int(CKVCreateGuideDlg::UnitMillimetre);
        QTest::newRow("point") << "point" << int(CKVCreateGuideDlg::UnitMillimetre);
    }

    void unitFromRuler()
    {
        QFETCH(QString, ruler);
        QFETCH(int, unit);
        // Has to come before the dialog is made, so that the dialog opens with this unit.
        CKVAppSetting::GetInstance()->setRulerUnit(ruler);
        CKVCreateGuideDlg dlg(nullptr, CKVMsgBox::ButtonOkCancel);
        // Sized by the same ratios as the sample points below, which keeps those points on the
        // same parts of the dialog at any scale.
        dlg.resize(int(400 * CKVAppSetting::GetInstance()->getObjectWidthRatio()),
                   int(300 * CKVAppSetting::GetInstance()->getObjectHeightRatio()));
        QCOMPARE(dlg.getUnit(), unit);
        QCOMPARE(dlg.unitBox()->count(), 3);
        const QImage image = dlg.grab().toImage();
        const float hr = CKVAppSetting::GetInstance()->getObjectHeightRatio();
        const float wr = CKVAppSetting::GetInstance()->getObjectWidthRatio();
        QCOMPARE(QColor(image.pixel(int(30 * wr), int(25 * hr))), QColor(0x1b, 0x1b, 0x1b));
        QCOMPARE(QColor(image.pixel(int(20 * wr), int(200 * hr))), QColor(0x33, 0x33, 0x33));
    }

    void values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("direction");
        QTest::newRow("default") << "100" << false << 100 << 0;
        QTest::newRow("negative, vertical") << "-250" << true << -250 << 1;
        // A text with no number in it counts as position 0 instead of being refused.
        QTest::newRow("minus alone") << "-" << false << 0 << 0;
        QTest::newRow("empty") << "" << true << 0 << 1;
    }

    void values()
    {
        QFETCH(QString, text);
        QFETCH(bool, vertical);
        QFETCH(int, position);
        QFETCH(int, direction);
        CKVCreateGuideDlg dlg(nullptr, CKVMsgBox::ButtonOkCancel);
        QCOMPARE(dlg.positionEdit()->text(), QStringLiteral("100"));
        QVERIFY(dlg.horizontalButton()->isChecked());
        // setText() goes past any input check of the field, which is how the incomplete texts in
        // the table get in. The keystrokes further down do pass through it.
        dlg.positionEdit()->setText(text);
        if (vertical)
            dlg.verticalButton()->setChecked(true);
        QCOMPARE(dlg.getPosition(), position);
        QCOMPARE(dlg.getDirection(), direction);
        // Whole numbers from -99999 to 99999 only, six characters at most.
        dlg.positionEdit()->clear();
        // The letter is dropped and 345 follows, giving 12345. A further digit would make 123456,
        // above the range, so the rest has no effect.
        QTest::keyClicks(dlg.positionEdit(), QStringLiteral("12a3456789"));
        QCOMPARE(dlg.getPosition(), 12345);
        dlg.positionEdit()->clear();
        // The minus sign takes one of the six characters, which leaves room for five nines.
        QTest::keyClicks(dlg.positionEdit(), QStringLiteral("-9999999"));
        QCOMPARE(dlg.getPosition(), -99999);
    }

    // Dragged by the title strip only, and kept inside the main window.
    void dragStaysInsideWindow()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(100, 100, 900, 700);
        CKVCreateGuideDlg dlg(&mainWindow, CKVMsgBox::ButtonOkCancel);
        dlg.setGeometry(300, 300, 400, 300);
        const float hr = CKVAppSetting::GetInstance()->getObjectHeightRatio();
        // Sends press, move and release as one gesture. The global position of the move is worked
        // out from the press point before the dialog has moved, so `by` is the exact distance
        // asked for.
        auto drag = [&](const QPoint &at, const QPoint &by) {
            QMouseEvent press(QEvent::MouseButtonPress, at, dlg.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&dlg, &press);
            const QPoint to = at + by;
            QMouseEvent move(QEvent::MouseMove, to, dlg.mapToGlobal(at) + by, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&dlg, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, to, dlg.mapToGlobal(at) + by, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&dlg, &release);
        };
        const QPoint start = dlg.pos();
        // Below the title strip: the whole gesture must leave the dialog where it was.
        drag(QPoint(20, int(60 * hr)), QPoint(30, 20));
        QCOMPARE(dlg.pos(), start);
        drag(QPoint(20, 10), QPoint(30, 20));
        QCOMPARE(dlg.pos(), start + QPoint(30, 20));
        drag(QPoint(20, 10), QPoint(2000, 2000));
        // QRect counts its last pixel as inside: 100 + 900 - 1 is 999, and 100 + 700 - 1 is 799.
        QCOMPARE(dlg.frameGeometry().bottomRight(), QPoint(999, 799));
        drag(QPoint(20, 10), QPoint(-3000, -3000));
        // The opposite corner stops at the window's own origin, so both limits are covered.
        QCOMPARE(dlg.pos(), QPoint(100, 100));
    }

private:
    QString m_unit;
};

VMC_TEST_CLASS(TestCreateGuideDlg)
#include "tst_createguidedlg.moc"
