// The colour-management pages through the real window: the settings page
// changes the colour controller and its file, the two questions of an opened
// file answer the check that asked them, the new-picture page gives the new
// document the profile chosen there, and the file information shows the
// selected picture's tags.

#include "TestMain.h"

#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "formats/KvColorspaceManager.h"
#include "formats/KvColorspaceUIControl.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <qexif/QExifImageHeader.h>
#include <qimageex/QImageEx.h>

#include <QApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScopeGuard>
#include <QSettings>
#include <QTimer>
#include <QtTest>

namespace {

// An unreadable file and an empty one both come back as an empty array. The tests below treat that
// as "profile not installed" and skip.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts a combo box lists, in order.
QStringList comboTexts(QQuickItem *combo)
{
    QStringList texts;
    // A null combo counts as zero rows, so the polling code can call this before the page has
    // built its list.
    const int count = combo ? combo->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QString text;
        // textAt belongs to the QML type, so it is called by name. If the call fails the text
        // stays empty, and the list still has one entry per row, which keeps the indexes usable as
        // row numbers.
        QMetaObject::invokeMethod(combo, "textAt", Q_RETURN_ARG(QString, text), Q_ARG(int, i));
        texts << text;
    }
    return texts;
}

// Installed by the colord-data package. The two question tests skip without it, while the settings
// test only loosens one check.
const QString kWideGamut = QStringLiteral("/usr/share/color/icc/colord/WideGamutRGB.icc");

} // namespace

// One window serves the whole class, so a test has to put back the settings it changes and close
// the documents it makes.
class TestMainWindowColourPages : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Found among the window's children, so it goes away with the window and must not be used
    // after cleanupTestCase.
    CKvColorspaceUIControl *m_colour = nullptr;

    // Opens a page at the window's own size and waits up to five seconds for its QML to load. A
    // missing view, a load error and a timeout all give null, so callers must check the result
    // before they look for items.
    QQuickWidget *openPage(const QString &name, const QString &pageData = QString())
    {
        m_window->showDialog(name, pageData, true, 0, 0, m_window->width(), m_window->height(), true);
        QQuickWidget *view = m_window->dialogView(name);
        const bool ready = view && QTest::qWaitFor([view] { return view->status() == QQuickWidget::Ready; }, 5000);
        return ready ? view : nullptr;
    }

    // Clicks the item called name once it is on screen.
    bool click(QQuickWidget *view, const QString &name)
    {
        QQuickItem *item = mwtest::namedItem(view, name);
        if (!item && view)   // items a Repeater made are only in the item tree
            item = mwtest::findItem(view->rootObject(), name);
        // An item can exist before it is laid out, and its centre would then be the wrong place to
        // click. The wait is up to three seconds for a visible item with some width.
        if (!item || !QTest::qWaitFor([&] { return item->isVisible() && item->width() > 0; }, 3000))
            return false;
        QTest::mouseClick(view, Qt::LeftButton, {}, mwtest::centreOf(item));
        return true;
    }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        m_window->show();
        // A failed check here makes Qt Test skip the test functions, so they can rely on an
        // exposed window and a valid m_colour.
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_colour = m_window->findChild<CKvColorspaceUIControl *>();
        QVERIFY(m_colour);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // Qt Test calls this after each test function and each data row, also after a failed one, so a
    // page left open by an early return does not reach the next test.
    void cleanup()
    {
        m_window->closeDialog(QString());
        QCoreApplication::processEvents();
    }

    // The page lists the load and save rows, then the profiles, the working
    // space chosen; switches written to the settings file when it closes.
    void settingsPageChangesTheSettings()
    {
        QQuickWidget *view = openPage(QStringLiteral("KvSetup.qml"));
        QVERIFY(view);
        QVERIFY(m_colour->isQmlInitialised());
        QQuickItem *rgb = mwtest::namedItem(view, QStringLiteral("rgbSpaceBox"));
        QVERIFY(rgb);
        const QStringList names = comboTexts(rgb);
        QVERIFY2(names.size() > 3, qPrintable(names.join(QLatin1Char('|'))));
        // The load and save rows first, then the profiles; an installed
        // sRGB IEC61966-2.1 comes right after its decorated row.
        QCOMPARE(names.mid(0, 2), QStringList({QStringLiteral("Load RGB profile..."), QStringLiteral("Save RGB profile...")}));
        // The box must show the controller's list in the same order, because the current row is
        // checked below through an index into these names.
        QCOMPARE(names, m_colour->getColorspaceNameList(QStringLiteral("RGB")));
        const int decorated = names.indexOf(CKvColorspaceManager::defaultSrgbName());
        if (decorated >= 0)
            QCOMPARE(names.value(decorated + 1), QStringLiteral("sRGB IEC61966-2.1"));
        // This is an implication: the name is required only when the profile file is installed.
        QVERIFY(names.contains(QStringLiteral("Wide Gamut RGB")) || !QFile::exists(kWideGamut));
        QCOMPARE(rgb->property("currentIndex").toInt(), names.indexOf(m_colour->workingSpace(QStringLiteral("RGB"))));

        const bool before = m_colour->getOpenAskState();
        QVERIFY(click(view, QStringLiteral("openAskSwitch")));
        // Polled, because the click reaches the controller through the page's own handler.
        QTRY_COMPARE(m_colour->getOpenAskState(), !before);
        QVERIFY(m_colour->isChanged());
        m_window->closeDialog(QStringLiteral("KvSetup.qml"));
        QVERIFY(!m_colour->isQmlInitialised());
        // Opened only after the page is closed, since that is when the file is written. The key is
        // spelled openAks in the file and has to match it.
        QSettings written(CKvColorspaceUIControl::settingsFilePath(), QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("ColorspaceSetting/openAks")).toBool(), !before);
        // changeConfigAsk takes the name of a question and no value, so it flips the switch, and a
        // second call undoes the first. The surrounding qmlNotifyInit calls mark the start and end
        // of the change as an open page would.
        if (m_colour->getOpenAskState() != before) {
            m_colour->qmlNotifyInit(true);
            m_colour->changeConfigAsk(QStringLiteral("open"));
            m_colour->qmlNotifyInit(false);
        }
    }

    // The mismatch question names both profiles; each choice settles its profile.
    void mismatchQuestionAnswersTheCheck_data()
    {
        // The button column holds the item name to click. The kept column is this test's own word
        // for the outcome, turned into the expected profile bytes at the end.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("kept");
        QTest::newRow("keep the embedded profile") << "useEmbedded" << "embedded";
        QTest::newRow("convert to the working space") << "convertToWorking" << "working";
        QTest::newRow("discard it") << "discardProfile" << "none";
        QTest::newRow("cancel") << "dialogCancelButton" << "cancelled";
    }
    void mismatchQuestionAnswersTheCheck()
    {
        QFETCH(QString, button);
        QFETCH(QString, kept);
        const QByteArray wide = fileBytes(kWideGamut);
        if (wide.isEmpty())
            QSKIP("colord-data is not installed");
        // The flip has to leave the question switched on, as the poll below waits for its page.
        m_colour->qmlNotifyInit(true);
        m_colour->changeConfigAsk(QStringLiteral("open"));
        m_colour->qmlNotifyInit(false);
        // Set up after the skip and after the flip, so the switch is flipped back exactly when it
        // was flipped, also when a check returns early.
        const auto restore = qScopeGuard([this] {
            m_colour->qmlNotifyInit(true);
            m_colour->changeConfigAsk(QStringLiteral("open"));
            m_colour->qmlNotifyInit(false);
        });
        const QString page = QStringLiteral("KvColorSpaceMismatch.qml");
        QString question;
        QString embeddedLine;
        bool clicked = false;
        // checkImageColorspace returns only after its question is answered, so nothing after the
        // call could click. The timer fires while the call is waiting and answers from inside it.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QQuickWidget *view = m_window->dialogView(page);
            QQuickItem *text = view ? mwtest::namedItem(view, QStringLiteral("question")) : nullptr;
            // Ticks are ignored until the question names this file, because the page can exist
            // before its text is filled in. Once a click has worked, later ticks do nothing.
            if (clicked || !text || text->property("text").toString().indexOf(QLatin1String("wide photo.jpg")) < 0)
                return;
            question = text->property("text").toString();
            embeddedLine = mwtest::namedItem(view, QStringLiteral("embeddedName"))->property("text").toString();
            clicked = click(view, button);
            // The three choices only select an answer and need the confirm button. Cancel is an
            // answer by itself.
            if (clicked && button != QLatin1String("dialogCancelButton"))
                click(view, QStringLiteral("dialogConfirmButton"));
        });
        poll.start(20);
        // Kept to show that cancelling leaves the last profile as it was.
        const QByteArray before = m_colour->getLastIccData();
        const bool opened = m_colour->checkImageColorspace(QStringLiteral("/pictures/wide photo.jpg"), wide);
        poll.stop();
        QVERIFY(clicked);
        // The opening quote directly before the name proves that the question shows the file name
        // without its /pictures/ folder.
        QVERIFY2(question.contains(QLatin1String("\"wide photo.jpg\"")), qPrintable(question));
        QVERIFY2(embeddedLine.endsWith(QLatin1String("Wide Gamut RGB ")), qPrintable(embeddedLine));
        QCOMPARE(opened, kept != QLatin1String("cancelled"));
        // For example, "embedded" expects the bytes passed in, "working" the bytes of the current
        // RGB working space, "cancelled" the earlier bytes and "none" an empty array.
        const QByteArray expected = kept == QLatin1String("embedded") ? wide
                                    : kept == QLatin1String("working")
                                        ? m_colour->getIccData(m_colour->workingSpace(QStringLiteral("RGB")), QStringLiteral("RGB"))
                                    : kept == QLatin1String("cancelled") ? before : QByteArray();
        QCOMPARE(m_colour->getLastIccData(), expected);
    }

    // A file without a profile: the missing question gives it the profile
    // picked in its list.
    void missingQuestionAssignsTheChosenProfile()
    {
        const QByteArray wide = fileBytes(kWideGamut);
        if (wide.isEmpty())
            QSKIP("colord-data is not installed");
        m_colour->qmlNotifyInit(true);
        m_colour->changeConfigAsk(QStringLiteral("missing"));
        m_colour->qmlNotifyInit(false);
        const auto restore = qScopeGuard([this] {
            m_colour->qmlNotifyInit(true);
            m_colour->changeConfigAsk(QStringLiteral("missing"));
            m_colour->qmlNotifyInit(false);
        });
        const QString page = QStringLiteral("KvColorSpaceMissing.qml");
        bool answered = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QQuickWidget *view = m_window->dialogView(page);
            QQuickItem *list = view ? mwtest::namedItem(view, QStringLiteral("profileBox")) : nullptr;
            // While the page or its list is missing, the texts are empty and the row is -1, so the
            // tick returns and the next one tries again.
            const int wideRow = comboTexts(list).indexOf(QStringLiteral("Wide Gamut RGB"));
            if (answered || wideRow < 0)
                return;
            list->setProperty("currentIndex", wideRow);
            // The choice must be made before it is confirmed. If either click fails, answered
            // stays false and the next tick repeats both.
            answered = click(view, QStringLiteral("assignChosen")) && click(view, QStringLiteral("dialogConfirmButton"));
        });
        poll.start(20);
        QByteArray result;
        // The empty array stands for a file without a profile. The chosen profile comes back
        // through the last argument.
        const int outcome = m_colour->checkColorspace(QStringLiteral("plain.png"), QByteArray(), 0, result);
        poll.stop();
        QVERIFY(answered);
        QCOMPARE(outcome, 1);
        QCOMPARE(result, wide);
    }

    // The new-picture page's profile list follows the colour mode; the made
    // document carries the profile chosen and starts CMYK when it is CMYK.
    void newPicturePageGivesItsProfile()
    {
        QQuickWidget *view = openPage(QStringLiteral("KvNewImage.qml"));
        QVERIFY(view);
        QQuickItem *mode = mwtest::namedItem(view, QStringLiteral("colourModeBox"));
        QQuickItem *profile = mwtest::namedItem(view, QStringLiteral("profileBox"));
        QVERIFY(mode && profile);
        QCOMPARE(comboTexts(profile), m_colour->getColorspaceNameList(QStringLiteral("RGB")));
        mode->setProperty("currentIndex", 1);
        // Setting currentIndex from code does not emit activated, which a combo box sends only for
        // a user's choice, so the signal is raised by hand to make the page switch its list.
        QVERIFY(QMetaObject::invokeMethod(mode, "activated", Q_ARG(int, 1)));
        const QStringList cmyk = m_colour->getColorspaceNameList(QStringLiteral("CMYK"));
        QTRY_COMPARE(comboTexts(profile), cmyk);
        if (cmyk.isEmpty())
            QSKIP("no CMYK profile is installed");
        const QString chosen = cmyk.last();
        // With two or more profiles the last row differs from the first, so a page that ignored
        // the choice would be caught.
        profile->setProperty("currentIndex", cmyk.size() - 1);

        // The new document is recognised by a current pointer that differs from this one.
        IDocument *before = m_framework->getCurrentDocument();
        QVERIFY(click(view, QStringLiteral("dialogConfirmButton")));
        QTRY_VERIFY_WITH_TIMEOUT(m_framework->getCurrentDocument() && m_framework->getCurrentDocument() != before, 10000);
        IDocument *made = m_framework->getCurrentDocument();
        QCOMPARE(made->getIccProfile(), m_colour->getIccData(chosen, QStringLiteral("CMYK")));
        QCOMPARE(made->getColorMode(), 1);
        // Cleared so that closing finds no unsaved changes.
        made->setModified(false);
        m_window->closeDocument(m_window->currentDocumentIndex(), false);
    }

    // File info opens on the basic panel; each panel shows its group's fields.
    void fileInfoShowsTheSelectedPicture()
    {
        // The document needs to be current and to have a view before the window can give its page.
        IDocument *document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(document);
        m_window->createGraphicsView(document);
        const auto close = qScopeGuard([&] {
            document->setModified(false);
            m_framework->closeDocument(document);
        });
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        CKvCallback factory;
        m_framework->setObjectCallback(&factory);
        // Guards run in reverse order: the framework first drops its pointer to factory, then
        // factory is destroyed, and the document closes last. Declared in another order, the
        // framework could hold a pointer to a dead local.
        const auto detach = qScopeGuard([this] { m_framework->setObjectCallback(nullptr); });
        QImage pixels(40, 30, QImage::Format_RGB32);
        pixels.fill(Qt::darkGreen);
        CKVRootObject *picture = m_framework->createImageObject(OT_IMAGE, pixels, -1, true, page);
        QVERIFY(picture);
        QVERIFY(page->addObject(picture, page->getRect().topLeft(), false, true));
        QExifImageHeader header;
        header.setValue(QExifImageHeader::Make, QExifValue::fromAscii(QStringLiteral("Maker")));
        // In Exif, unit 2 means inches, so the resolution 300/1 is expected as "300 DPI" below.
        header.setValue(QExifImageHeader::ResolutionUnit, QExifValue::fromShorts({2}));
        header.setValue(QExifImageHeader::XResolution, QExifValue::fromRationals({{300, 1}}));
        header.setValue(QExifImageHeader::ExposureTime, QExifValue::fromRationals({{1, 250}}));
        // 28/10 is expected as "2.8", while the exposure time 1/250 stays a fraction.
        header.setValue(QExifImageHeader::FNumber, QExifValue::fromRationals({{28, 10}}));
        header.setValue(QExifImageHeader::Artist, QExifValue::fromAscii(QStringLiteral("Ann Example")));
        QImageEx loaded(pixels);
        loaded.setExifData(header.toByteArray());
        m_window->setObjectExifData(loaded, picture);
        // The page describes the selected object, so the picture has to be selected before it
        // opens.
        QCOMPARE(m_window->getSelectedObject(), picture);

        QQuickWidget *view = openPage(QStringLiteral("KvExifInfo.qml"));
        QVERIFY(view);
        const auto field = [&](const char *key) {
            QQuickItem *item = mwtest::findItem(view->rootObject(), QStringLiteral("value_") + QLatin1String(key));
            return item ? item->property("text").toString() : QStringLiteral("<none>");
        };
        QTRY_COMPARE(field("author"), QStringLiteral("Ann Example"));
        QCOMPARE(field("title"), QString());
        QVERIFY(click(view, QStringLiteral("panelTab2")));
        QTRY_COMPARE(field("camera_manufacturer"), QStringLiteral("Maker"));
        QCOMPARE(field("exposure_time"), QStringLiteral("1/250"));
        QCOMPARE(field("aperture"), QStringLiteral("2.8"));
        QVERIFY(click(view, QStringLiteral("panelTab1")));
        QTRY_COMPARE(field("resolutionH"), QStringLiteral("300 DPI"));
    }
};

VMC_TEST_CLASS(TestMainWindowColourPages)

#include "tst_mainwindow_colourpages.moc"
