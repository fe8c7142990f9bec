// The value and choice controls of the page library: ranges clamp, keys step,
// only the user's changes are reported, and lists of any kind fill a combo box.

#include "TestMain.h"

#include <QMutex>

#include <memory>
#include <utility>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Warnings from QML files while a test runs: a binding loop or a misspelt
// role is a failure.
class UiControlWarnings
{
public:
    // Only one object may exist at a time: a second would store handle itself as s_previous, and
    // handle would then call itself without end.
    UiControlWarnings() { s_previous = qInstallMessageHandler(&UiControlWarnings::handle); }
    ~UiControlWarnings() { qInstallMessageHandler(s_previous); }
    static QStringList take()
    {
        // Messages can arrive from any thread, so the list is only touched under the mutex. The
        // exchange leaves it empty, so a warning is reported once.
        QMutexLocker lock(&s_mutex);
        return std::exchange(s_messages, QStringList());
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Keeps warnings and worse that mention a QML file or QML itself; the match is
        // case-sensitive. Other messages are passed on without failing a test.
        if (type != QtDebugMsg && type != QtInfoMsg && (text.contains(QLatin1String(".qml")) || text.contains(QLatin1String("QML")))) {
            QMutexLocker lock(&s_mutex);
            s_messages.append(text);
        }
        // Forwards every message, kept or not, so the test log stays complete. The mutex is
        // already released here, so the earlier handler does not run under it.
        if (s_previous)
            s_previous(type, context, text);
    }
    // The state is static because Qt takes a plain function pointer as handler, with no room for
    // an object.
    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};

} // namespace

// All tests share one window, opened in initTestCase. Each builds its control with make(), gives
// it focus and sends real key, mouse or wheel events; cleanup() then deletes the control and fails
// the test if QML warned. Signals are counted to tell changes by the user from values set by the
// page.
class TestUiControls : public QObject
{
    Q_OBJECT

    // One control made from `body` in a shown window; the window owns it.
    QQuickItem *make(const QByteArray &body)
    {
        // The two import lines come first, so a line number in a QML error is two higher than in
        // the body.
        const QByteArray source = "import QtQuick 2.15\nimport Velmora.Ui 1.0\n" + body;
        QQmlComponent component(m_view->engine());
        // The URL serves as base for relative names and appears in warnings; its .qml ending is
        // what makes the message filter catch them.
        component.setData(source, QUrl(QStringLiteral("qrc:/qml/TestControl.qml")));
        QObject *made = component.create();
        // create() returns null on a syntax error or an unknown type. The errors are logged here,
        // and the caller's QVERIFY stops the test.
        if (!made) {
            qWarning() << component.errors();
            return nullptr;
        }
        // The body's root has to be an Item, since the result is used straight away.
        auto *item = qobject_cast<QQuickItem *>(made);
        // Sets the visual parent only, which puts the control in the scene. Its deletion goes
        // through m_made in cleanup().
        item->setParentItem(m_view->contentItem());
        m_made.append(item);
        // A control without a size of its own gets one, so that mouse positions computed from its
        // width and height fall on it.
        if (item->width() <= 0)
            item->setWidth(400);
        if (item->height() <= 0)
            item->setHeight(item->implicitHeight() > 0 ? item->implicitHeight() : 48);
        return item;
    }

    void focus(QQuickItem *item)
    {
        // Focus is given as if by the Tab key, since controls may treat keyboard focus differently
        // from a click. Focus can arrive late, so the check polls.
        item->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(item->hasActiveFocus());
    }

    // The key goes to the window, which hands it to the item with active focus; call focus()
    // first.
    void key(int k) { QTest::keyClick(m_view, Qt::Key(k)); }

private slots:
    void initTestCase()
    {
        // Installed before the view exists, so warnings from setting up the engine are caught as
        // well. The first cleanup() reports them.
        m_warnings = std::make_unique<UiControlWarnings>();
        m_view = new QQuickView;
        // Must be set before make() is called, since the import of Velmora.Ui is resolved through
        // it.
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qml/imports"));
        m_view->resize(640, 480);
        m_view->show();
        m_view->requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(m_view));
    }

    void cleanupTestCase()
    {
        // The view goes first, while the handler is still installed; the reset then puts the
        // earlier handler back.
        delete m_view;
        m_warnings.reset();
    }

    void cleanup()
    {
        // Deleting before take() counts warnings raised during destruction against the test that
        // caused them. Clearing the list keeps the next cleanup() from deleting the same items
        // twice.
        qDeleteAll(m_made);
        m_made.clear();
        const QStringList warnings = UiControlWarnings::take();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void spinBoxClampsTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("expected");
        QTest::addColumn<int>("commits");
        // The box starts at 50, and a commit is counted only when the held value changes: 999 is
        // clamped to 100 and reported once, while "abc" and "50" leave 50 in place and report
        // nothing.
        QTest::newRow("inside") << QStringLiteral("12.5") << 12.5 << 1;
        QTest::newRow("above the range") << QStringLiteral("999") << 100.0 << 1;
        QTest::newRow("below the range") << QStringLiteral("-7") << 0.0 << 1;
        QTest::newRow("with the suffix") << QStringLiteral("33.3 px") << 33.3 << 1;
        QTest::newRow("no number") << QStringLiteral("abc") << 50.0 << 0;
        QTest::newRow("the same value") << QStringLiteral("50") << 50.0 << 0;
    }

    void spinBoxClampsTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(double, expected);
        QFETCH(int, commits);
        QQuickItem *box = make("UiSpinBox { label: \"Size\"; realFrom: 0; realTo: 100; decimals: 1; "
                               "suffix: \" px\"; realValue: 50 }");
        QVERIFY(box);
        QCOMPARE(box->property("realValue").toDouble(), 50.0);
        // The signal is declared in QML and has no C++ member to point to, so the string form is
        // needed.
        QSignalSpy committed(box, SIGNAL(committed(double)));
        focus(box);
        auto *input = box->property("contentItem").value<QQuickItem *>();
        QVERIFY(input);
        // Replaces the whole text at once; the Return key is what makes the box read, clamp and
        // commit it.
        input->setProperty("text", typed);
        key(Qt::Key_Return);
        QCOMPARE(box->property("realValue").toDouble(), expected);
        QCOMPARE(committed.count(), commits);
        // The box shows the held value again, in the locale's form.
        QCOMPARE(input->property("text").toString(), box->property("displayText").toString());
    }

    // A value the page sets is clamped too, and reported to nobody.
    void spinBoxClampsPageValue()
    {
        QQuickItem *box = make("UiSpinBox { realFrom: 1; realTo: 30000; realValue: 800 }");
        QVERIFY(box);
        QCOMPARE(box->property("realValue").toDouble(), 800.0);
        QSignalSpy committed(box, SIGNAL(committed(double)));
        // Both ends are tried: 50000 drops to 30000 and -3 rises to 1.
        box->setProperty("realValue", 50000);
        QCOMPARE(box->property("realValue").toDouble(), 30000.0);
        box->setProperty("realValue", -3);
        QCOMPARE(box->property("realValue").toDouble(), 1.0);
        QCOMPARE(committed.count(), 0);
    }

    void spinBoxKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("expected");
        // One step is 0.5 and a page is ten steps: 20 + 0.5 = 20.5 and 20 + 10 * 0.5 = 25. Home
        // and End jump to the ends of the range.
        QTest::newRow("up") << int(Qt::Key_Up) << 20.5;
        QTest::newRow("down") << int(Qt::Key_Down) << 19.5;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 25.0;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 15.0;
        QTest::newRow("home") << int(Qt::Key_Home) << -10.0;
        QTest::newRow("end") << int(Qt::Key_End) << 30.0;
    }

    void spinBoxKeys()
    {
        QFETCH(int, key);
        QFETCH(double, expected);
        QQuickItem *box = make("UiSpinBox { realFrom: -10; realTo: 30; realStep: 0.5; decimals: 1; realValue: 20 }");
        QVERIFY(box);
        QSignalSpy committed(box, SIGNAL(committed(double)));
        focus(box);
        // The fetched variable key hides the member function, hence this->.
        this->key(key);
        QCOMPARE(box->property("realValue").toDouble(), expected);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(committed.first().first().toDouble(), expected);
    }

    void sliderKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("expected");
        // With no step given, an arrow moves by 1 and a page by 10, so 40 becomes 41 or 50.
        QTest::newRow("right") << int(Qt::Key_Right) << 41.0;
        QTest::newRow("left") << int(Qt::Key_Left) << 39.0;
        QTest::newRow("page up") << int(Qt::Key_PageUp) << 50.0;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << 30.0;
        QTest::newRow("home") << int(Qt::Key_Home) << 0.0;
        QTest::newRow("end") << int(Qt::Key_End) << 100.0;
    }

    void sliderKeys()
    {
        QFETCH(int, key);
        QFETCH(double, expected);
        QQuickItem *slider = make("UiSlider { label: \"Depth\"; from: 0; to: 100; value: 40 }");
        QVERIFY(slider);
        QSignalSpy moved(slider, SIGNAL(moved()));
        QSignalSpy committed(slider, SIGNAL(committed(double)));
        focus(slider);
        this->key(key);
        QCOMPARE(slider->property("value").toDouble(), expected);
        // A key press is a complete change, so it gives one moved and one committed; a drag can
        // give many moved.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(committed.count(), 1);
        QCOMPARE(committed.first().first().toDouble(), expected);
    }

    // One commit per drag, at its release; the page's own values report nothing.
    void sliderCommitsOncePerDrag()
    {
        QQuickItem *slider = make("UiSlider { from: 0; to: 100; value: 0 }");
        QVERIFY(slider);
        QSignalSpy moved(slider, SIGNAL(moved()));
        QSignalSpy committed(slider, SIGNAL(committed(double)));
        // Puts the handle at 70 so that the press at 0.7 of the width lands on it. Being set by
        // the page, the value must not raise moved.
        slider->setProperty("value", 70);
        QCOMPARE(moved.count(), 0);
        const QPointF start = slider->mapToScene(QPointF(slider->width() * 0.7, slider->height() / 2));
        const QPointF end = slider->mapToScene(QPointF(slider->width() * 0.3, slider->height() / 2));
        QTest::mousePress(m_view, Qt::LeftButton, Qt::NoModifier, start.toPoint());
        // Moves in quarters from 0.7 to 0.3 of the width: 0.6, 0.5, 0.4, 0.3.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(m_view, (start + (end - start) * i / 4.0).toPoint());
        QTest::mouseRelease(m_view, Qt::LeftButton, Qt::NoModifier, end.toPoint());
        // The number of moved signals depends on how the moves are handled, so only a minimum is
        // checked. The end value should be near 30; the limit of 40 leaves room for the handle's
        // width.
        QVERIFY(moved.count() >= 1);
        QCOMPARE(committed.count(), 1);
        QVERIFY(slider->property("value").toDouble() < 40);
    }

    void sliderWheelOnlyWhileFocused()
    {
        QQuickItem *slider = make("UiSlider { from: 0; to: 100; value: 50 }");
        QVERIFY(slider);
        const QPoint at = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2)).toPoint();
        auto wheel = [&] {
            // An angle delta of 120 is one notch of a common mouse wheel, 15 degrees in eighths of
            // a degree.
            QWheelEvent event(at, m_view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_view, &event);
        };
        // Without focus the wheel must leave the value alone, so scrolling a page over the slider
        // does not change it.
        wheel();
        QCOMPARE(slider->property("value").toDouble(), 50.0);
        focus(slider);
        wheel();
        QVERIFY(slider->property("value").toDouble() != 50.0);
    }

    void valueSliderKeepsPartsInStep()
    {
        QQuickItem *row = make("UiValueSlider { label: \"Brightness\"; from: -100; to: 100; value: 10 }");
        QVERIFY(row);
        auto *slider = row->property("slider").value<QQuickItem *>();
        auto *box = row->property("spinBox").value<QQuickItem *>();
        QVERIFY(slider && box);
        QCOMPARE(slider->property("value").toDouble(), 10.0);
        QCOMPARE(box->property("realValue").toDouble(), 10.0);
        QSignalSpy moved(row, SIGNAL(moved(double)));
        QSignalSpy committed(row, SIGNAL(committed(double)));

        // The page writes to the row, and both parts must follow without moved being raised.
        row->setProperty("value", -30);
        QCOMPARE(slider->property("value").toDouble(), -30.0);
        QCOMPARE(box->property("realValue").toDouble(), -30.0);
        QCOMPARE(moved.count(), 0);

        focus(slider);
        // A change in one part has to reach the row and the other part: the slider steps from -30
        // to -29, then End in the spin box goes to 100.
        key(Qt::Key_Right);
        QCOMPARE(row->property("value").toDouble(), -29.0);
        QCOMPARE(box->property("realValue").toDouble(), -29.0);
        focus(box);
        key(Qt::Key_End);
        QCOMPARE(row->property("value").toDouble(), 100.0);
        QCOMPARE(slider->property("value").toDouble(), 100.0);
        // Two key presses, two signals of each kind. More would mean that updating the other part
        // is reported as a user change too.
        QCOMPARE(moved.count(), 2);
        QCOMPARE(committed.count(), 2);
        // reset goes to -100, the lower end of this range, not to the 10 the row was made with.
        QVERIFY(QMetaObject::invokeMethod(row, "reset"));
        QCOMPARE(slider->property("value").toDouble(), -100.0);
    }

    void comboBoxModels_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Three kinds of model have to give the same behaviour: plain texts, script objects and a
        // ListModel. The last two need textRole to name the field shown.
        QTest::newRow("texts") << QByteArray("UiComboBox { label: \"Mode\"; model: [\"Normal\", \"Multiply\"] }")
                               << "Normal" << "Multiply";
        QTest::newRow("objects") << QByteArray("UiComboBox { label: \"Mode\"; textRole: \"name\"; valueRole: \"key\"; "
                                               "model: [{name: \"Red\", key: 1}, {name: \"Blue\", key: 2}] }")
                                 << "Red" << "Blue";
        QTest::newRow("list model") << QByteArray("UiComboBox { label: \"Mode\"; textRole: \"name\"; model: ListModel { "
                                                  "ListElement { name: \"Left\" } ListElement { name: \"Right\" } } }")
                                    << "Left" << "Right";
    }

    void comboBoxModels()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QQuickItem *box = make(body);
        QVERIFY(box);
        QCOMPARE(box->property("displayText").toString(), first);
        QSignalSpy activated(box, SIGNAL(activated(int)));
        focus(box);
        // On a closed box Down picks the next row without opening the list and counts as the
        // user's choice, hence one activated.
        key(Qt::Key_Down);
        QCOMPARE(box->property("currentIndex").toInt(), 1);
        QCOMPARE(box->property("displayText").toString(), second);
        QCOMPARE(activated.count(), 1);
        // The popup lists the rows by their text.
        key(Qt::Key_Space);
        auto *popup = box->property("popup").value<QObject *>();
        // The popup may open and close with an animation, so both states are polled.
        QTRY_VERIFY(popup->property("opened").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!popup->property("visible").toBool());
    }

    void textFieldDropsRefusedCharacters()
    {
        // The backslashes are escaped twice, for C++ and for QML; the refused characters are the
        // slash, the backslash and the colon.
        QQuickItem *field = make("UiTextField { label: \"Name\"; refusedCharacters: \"/\\\\:\" }");
        QVERIFY(field);
        focus(field);
        // Sends one key per character, since the filter is tested on typing: a/b:c leaves abc.
        for (const char c : QByteArray("a/b:c"))
            QTest::keyClick(m_view, c);
        QCOMPARE(field->property("text").toString(), QStringLiteral("abc"));
    }

    void swatchGridArrowsAndPick()
    {
        QQuickItem *grid = make("UiSwatchGrid { label: \"Colours\"; columns: 3; "
                                "model: [\"#ff0000\", \"#00ff00\", \"#0000ff\", {color: \"#80ffffff\", label: \"Glass\"}] }");
        QVERIFY(grid);
        QSignalSpy picked(grid, SIGNAL(picked(QColor, int)));
        focus(grid);
        // The first arrow key lands on swatch 0 instead of stepping past it to 1.
        key(Qt::Key_Right);
        QCOMPARE(grid->property("currentIndex").toInt(), 0);
        // Down adds the 3 columns, 0 + 3 = 3, which is the only swatch in the second row. Right
        // then stays there, as nothing follows.
        key(Qt::Key_Down);
        QCOMPARE(grid->property("currentIndex").toInt(), 3);
        key(Qt::Key_Right);
        QCOMPARE(grid->property("currentIndex").toInt(), 3);
        key(Qt::Key_Space);
        QCOMPARE(picked.count(), 1);
        // The colour text is alpha first: #80ffffff is white with alpha 0x80 = 128. This entry is
        // an object with a label, the others are plain texts.
        QCOMPARE(picked.first().at(0).value<QColor>(), QColor(255, 255, 255, 128));
        QCOMPARE(picked.first().at(1).toInt(), 3);
    }

    void checkControlsToggle_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("check box") << QByteArray("UiCheckBox { text: \"Preview\" }");
        QTest::newRow("switch") << QByteArray("UiSwitch { text: \"Colorize\" }");
        QTest::newRow("radio button") << QByteArray("UiRadioButton { text: \"Shadows\" }");
    }

    void checkControlsToggle()
    {
        QFETCH(QByteArray, body);
        QQuickItem *control = make(body);
        QVERIFY(control);
        // The control must be at least as high as its indicator, or the mark would stick out.
        QVERIFY(control->height() >= control->property("implicitIndicatorHeight").toDouble());
        focus(control);
        // One press is enough for all three kinds; a second would not uncheck a radio button.
        key(Qt::Key_Space);
        QVERIFY(control->property("checked").toBool());
    }

private:
    // A raw pointer, created in initTestCase and deleted in cleanupTestCase.
    QQuickView *m_view = nullptr;
    // Controls of the running test, filled by make() and emptied by cleanup().
    QList<QQuickItem *> m_made;
    // Its lifetime is the time the message handler is installed.
    std::unique_ptr<UiControlWarnings> m_warnings;
};

VMC_TEST_CLASS(TestUiControls)
#include "tst_uicontrols.moc"
