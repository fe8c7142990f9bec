/*
 * Checks the message box CKVMsgBox: its result codes, button sets, icons, text cutting and
 * dragging. Icons are read from the installation folder, so initTestCase() first points the
 * settings at a temporary one and writes small pictures there. Results are tested by running the
 * box modally and pressing keys or buttons from inside its event loop; the other tests inspect the
 * box without running it. Most tests are driven by tables, with the numbers for button sets and
 * icons passed straight to the constructor.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// The smallest picture that still renders, as the tests only ask whether an icon is there.
const char kIcon[] =
    "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'><rect width='8' height='8'/></svg>";

// Needs an exact match of the visible text, and returns null if no button has it.
QPushButton *buttonWithText(CKVMsgBox &box, const QString &text)
{
    for (QPushButton *button : box.findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Runs the box modally and performs action once its event loop is running.
int run(CKVMsgBox &box, const std::function<void()> &action)
{
    // A fixed place and size, so clicks and keys meet the same layout each time.
    box.setGeometry(100, 100, 560, 290);
    // exec() blocks, so the action has to be queued beforehand. The zero timer fires once the
    // box's loop runs, and with the box as context it is dropped if the box dies first.
    QTimer::singleShot(0, &box, action);
    return box.exec();
}

} // namespace

class TestKVMsgBox : public QObject
{
    Q_OBJECT

private:
    // A member, so the folder lasts as long as the test object and the icons stay available to
    // each test function.
    vmctest::TempFolder m_install;

private slots:
    // Qt Test runs this once before the test functions. The installation folder is set before the
    // first GetInstance() here, and the theme path is then read from that instance.
    void initTestCase()
    {
        // An installation of our own, with the dialog icons in the current theme.
        CKVAppSetting::setInstallationFolder(m_install.path());
        const QString dialogFolder = CKVAppSetting::GetInstance()->getSkinPath(false) + QStringLiteral("dialog/");
        // Stops before anything is written if the theme path does not lie inside the temporary
        // folder.
        QVERIFY(dialogFolder.startsWith(m_install.path()));
        QDir().mkpath(dialogFolder);
        for (const char *name : {"info.svg", "alert.svg", "question.svg", "error.svg"}) {
            QFile file(dialogFolder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(kIcon);
        }
    }

    // Drops the shared settings object, which still refers to the temporary folder.
    void cleanupTestCase() { CKVAppSetting::ReleaseInstance(); }

    void resultCodes_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("expected");
        // Codes shown by these rows: 0 for yes, confirm or complete, 1 for no, 2 for cancel or
        // Escape, 3 for closing the window, 4 for opening the save path. Escape gives 2 even where
        // the box has no Cancel button.
        QTest::newRow("yes") << 4 << "Yes" << 0;
        QTest::newRow("no") << 4 << "No" << 1;
        QTest::newRow("escape") << 4 << "<Esc>" << 2;
        // Both ways of closing, the button in the title bar and a close event, must give the same
        // code.
        QTest::newRow("title-bar close") << 4 << "<close>" << 3;
        QTest::newRow("window system close") << 4 << "<closeEvent>" << 3;
        QTest::newRow("return presses yes") << 4 << "<Return>" << 0;
        QTest::newRow("confirm") << 1 << "Confirm" << 0;
        QTest::newRow("confirm box escape") << 1 << "<Esc>" << 2;
        QTest::newRow("cancel") << 8 << "Cancel" << 2;
        QTest::newRow("three-button no") << 8 << "No" << 1;
        QTest::newRow("complete") << 16 << "Complete" << 0;
        QTest::newRow("open save path") << 16 << "Open save path" << 4;
        QTest::newRow("ok of ok/cancel") << 2 << "Confirm" << 0;
        QTest::newRow("cancel of ok/cancel") << 2 << "Cancel" << 2;
        QTest::newRow("ok/cancel escape") << 2 << "<Esc>" << 2;
        QTest::newRow("ok/cancel return presses ok") << 2 << "<Return>" << 0;
        QTest::newRow("ok/cancel close") << 2 << "<close>" << 3;
    }

    void resultCodes()
    {
        QFETCH(int, buttons);
        QFETCH(QString, press);
        QFETCH(int, expected);
        CKVMsgBox box(nullptr, buttons, 0);
        box.setTitle(QStringLiteral("Message"));
        box.setMessage(QStringLiteral("Save the changes?"));
        // Words in angle brackets stand for keys and ways of closing; anything else is taken as
        // the text of a button to click.
        const int result = run(box, [&] {
            if (press == QLatin1String("<Esc>")) {
                QTest::keyClick(&box, Qt::Key_Escape);
            } else if (press == QLatin1String("<Return>")) {
                QTest::keyClick(&box, Qt::Key_Return);
            } else if (press == QLatin1String("<closeEvent>")) {
                box.close();
            } else if (press == QLatin1String("<close>")) {
                QPushButton *close = nullptr;
                for (QPushButton *button : box.findChildren<QPushButton *>()) {
                    // The title bar's close button is recognised by having no text.
                    if (button->text().isEmpty())
                        close = button;
                }
                QVERIFY(close);
                QTest::mouseClick(close, Qt::LeftButton);
            } else {
                QPushButton *button = buttonWithText(box, press);
                QVERIFY(button);
                QTest::mouseClick(button, Qt::LeftButton);
            }
            // Keeps the test from hanging: if the press did not end the box, it is closed with 99,
            // a code no row expects, and the comparison below fails.
            if (box.isVisible())
                box.done(99);
        });
        QCOMPARE(result, expected);
    }

    void buttonSetsBuildTheirButtons_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QStringList>("texts");
        // The texts are compared in order, so each list also fixes the sequence in which the
        // buttons are created.
        QTest::newRow("1") << 1 << QStringList{"Confirm"};
        QTest::newRow("4") << 4 << QStringList{"Yes", "No"};
        QTest::newRow("8") << 8 << QStringList{"Yes", "No", "Cancel"};
        QTest::newRow("16") << 16 << QStringList{"Complete", "Open save path"};
        QTest::newRow("2") << 2 << QStringList{"Confirm", "Cancel"};
    }

    void buttonSetsBuildTheirButtons()
    {
        QFETCH(int, buttons);
        QFETCH(QStringList, texts);
        CKVMsgBox box(nullptr, buttons, 0);
        QStringList found;
        for (QPushButton *button : box.findChildren<QPushButton *>()) {
            // Skips the close button, which has no text and belongs to no set.
            if (!button->text().isEmpty())
                found << button->text();
        }
        QCOMPARE(found, texts);
        QVERIFY(!box.parent());
        QVERIFY(box.windowFlags() & Qt::FramelessWindowHint);
    }

    void iconBitsChooseTheFile_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("file");
        QTest::newRow("info") << 8 << "info.svg";
        QTest::newRow("alert") << 4 << "alert.svg";
        // 10 is 8 + 2 and 9 is 8 + 1. Both contain the info bit, yet the question or error picture
        // must win over it.
        QTest::newRow("question and info") << 10 << "question.svg";
        QTest::newRow("error and info") << 9 << "error.svg";
        QTest::newRow("none") << 0 << "";
    }

    void iconBitsChooseTheFile()
    {
        QFETCH(int, icon);
        QFETCH(QString, file);
        CKVMsgBox box(nullptr, 1, icon);
        // The icon label carries the file name as its object name, so finding it tells which
        // picture was chosen.
        QLabel *label = box.findChild<QLabel *>(file);
        if (file.isEmpty()) {
            // With no icon bit set, no label in the box may hold a picture.
            for (QLabel *each : box.findChildren<QLabel *>())
                QVERIFY(each->pixmap(Qt::ReturnByValue).isNull());
        } else {
            QVERIFY(label);
            QVERIFY(!label->pixmap(Qt::ReturnByValue).isNull());
        }
    }

    void longMessagesAreCutToThreeLines()
    {
        CKVMsgBox box(nullptr, 1, 0);
        QLabel *message = nullptr;
        for (QLabel *label : box.findChildren<QLabel *>()) {
            // Only the message label wraps its words, which sets it apart from title and icon.
            if (label->wordWrap())
                message = label;
        }
        QVERIFY(message);
        // Style sheets may change the font when a widget is polished; measuring earlier could use
        // the wrong one.
        message->ensurePolished();
        const QFontMetrics metrics(message->font());
        // Three lines are counted as three label widths of text laid end to end.
        const int limit = 3 * message->width();

        QString fits;
        // Adds letters until one more would pass the limit, which gives the longest text that must
        // stay uncut.
        while (metrics.horizontalAdvance(fits + QLatin1Char('m')) <= limit)
            fits += QLatin1Char('m');
        box.setMessage(fits);
        QCOMPARE(message->text(), fits);

        const QString longer = fits + QStringLiteral("mmmmmmmmmm");
        box.setMessage(longer);
        const QString shown = message->text();
        QVERIFY(shown.endsWith(QChar(0x2026)));
        QVERIFY(shown.size() < longer.size());
        // Without its last character, the ellipsis, the shown text must be an unchanged beginning
        // of the message: the cut is at the end.
        QVERIFY(longer.startsWith(shown.left(shown.size() - 1)));
    }

    void draggingTheTitleBand()
    {
        CKVMsgBox box(nullptr, 4, 0);
        box.setGeometry(100, 100, 560, 290);
        box.show();
        // Waits until the window is really on screen, so the position read below is the one it
        // starts from.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const float hr = CKVAppSetting::GetInstance()->getObjectHeightRatio();
        const QPoint start = box.pos();

        // Sends press, move and release straight to the box, shifted by (30, 20). The move names
        // no changed button but lists the held one, and the release lists none as held, just as
        // real events do.
        auto drag = [&](Qt::MouseButton button, QPoint at) {
            QMouseEvent press(QEvent::MouseButtonPress, at, box.mapToGlobal(at), button, button, Qt::NoModifier);
            QApplication::sendEvent(&box, &press);
            const QPoint to = at + QPoint(30, 20);
            QMouseEvent move(QEvent::MouseMove, to, box.mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(&box, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, to, box.mapToGlobal(to), button, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(&box, &release);
        };

        // 60 scaled units down is below the title band, so the box must stay. The next drag is
        // inside the band but with the wrong button; only the third meets both conditions.
        drag(Qt::LeftButton, QPoint(10, int(60 * hr)));
        QCOMPARE(box.pos(), start);
        drag(Qt::RightButton, QPoint(10, 10));
        QCOMPARE(box.pos(), start);
        drag(Qt::LeftButton, QPoint(10, 10));
        QCOMPARE(box.pos(), start + QPoint(30, 20));
        box.done(0);
    }
};

VMC_TEST_CLASS(TestKVMsgBox)
#include "tst_kvmsgbox.moc"
