/*
 * Drives custom brush creation, renaming and deletion through a real main window and checks the
 * outcome on disk, in the JSON catalogue and in the window's record of the chosen painter. One
 * window, page and painter engine serve the whole class, while the catalogue, the brush files and
 * the name counter are reset before each test. Some tests open the naming dialog through the view,
 * with a timer-driven answerer alive because that call blocks; others call the catalogue
 * controller directly. The engine reports a new brush later, through the event loop, so tests that
 * depend on its selection wait for it.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/CustomPainterController.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/CustomPainterDlg.h"
#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVPainterCatalog.h"
#include "util/UtilFunction.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvpainter/IKvControllerApi.h>

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

// What the modal boxes of one command showed, and how the naming dialog is answered.
struct ModalAnswers
{
    // Any value other than "escape" and "cancel" ends at the confirm button.
    QString action = QStringLiteral("confirm"); // "confirm", "cancel", "escape"
    // Typed into the dialog only when not empty; left empty, the name the dialog proposes is
    // confirmed as it stands.
    QString name;
    bool keepColor = false;
    // Stays false when the command refuses the picture before asking for a name, which is how the
    // size limit test tells the two outcomes apart.
    bool dialogShown = false;
    // The name the dialog proposed, not the one typed by the answerer.
    QString dialogName;
    // One entry per message box, with the texts of its labels joined by line breaks.
    QStringList messages;
};

// Answers every modal widget the command brings up until the answerer goes.
class ModalAnswerer : public QObject
{
public:
    // Keeps a reference, so the answers must outlive the answerer. Tests put it in an inner block
    // around the command, which stops the timer before the results are read.
    explicit ModalAnswerer(ModalAnswers &answers) : m_answers(answers)
    {
        // The modal box runs its own event loop, and that loop delivers these ticks while the test
        // itself is still stuck inside the command.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::answer);
        m_timer.start();
    }

private:
    // Handles at most one widget per tick. A modal widget of any other type is marked too, but is
    // neither closed nor recorded.
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal->property("vmcAnswered").toBool())
            return;
        // Marked before any click: a box that is still the active modal widget at the next tick
        // would otherwise be answered and recorded twice.
        modal->setProperty("vmcAnswered", true);
        if (auto *dialog = qobject_cast<CCustomPainterDlg *>(modal)) {
            m_answers.dialogShown = true;
            // Has to be read before setText below, or it would return the test's own name.
            m_answers.dialogName = dialog->painterName();
            if (!m_answers.name.isEmpty())
                dialog->nameEdit()->setText(m_answers.name);
            dialog->keepColorBox()->setChecked(m_answers.keepColor);
            if (m_answers.action == QLatin1String("escape"))
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (m_answers.action == QLatin1String("cancel"))
                dialog->cancelButton()->click();
            else
                dialog->confirmButton()->click();
        } else if (auto *box = qobject_cast<CKVMsgBox *>(modal)) {
            QStringList labels;
            // findChildren searches the whole widget tree below the box, so labels inside nested
            // containers are collected as well.
            for (QLabel *label : box->findChildren<QLabel *>())
                labels.append(label->text());
            m_answers.messages.append(labels.join(QLatin1Char('\n')));
            box->OnButtonOK();
        }
    }

    ModalAnswers &m_answers;
    QTimer m_timer;
};

// Without a rectangle the whole image gets the colour; with one, only that part is opaque and the
// rest stays transparent. The loops include right() and bottom(), which QRect defines as left +
// width - 1 and top + height - 1, so QRect(100, 120, 80, 40) paints x 100 to 179 and y 120 to 159.
// An empty string means that saving failed.
QString writePicture(const QString &path, QSize size, const QColor &colour, QRect opaque = QRect())
{
    QImage image(size, QImage::Format_ARGB32);
    if (opaque.isNull()) {
        image.fill(colour);
    } else {
        image.fill(Qt::transparent);
        for (int y = opaque.top(); y <= opaque.bottom(); ++y)
            for (int x = opaque.left(); x <= opaque.right(); ++x)
                image.setPixelColor(x, y, colour);
    }
    return image.save(path) ? path : QString();
}

// Reads the catalogue with a separate program, so the check does not lean on the JSON code under
// test. The -r option prints strings without quotes, and trimming drops the final line break. If
// jq cannot start, times out or reports an error, the marker text makes the caller's comparison
// fail with a visible reason.
QString jq(const QString &filter, const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("jq"), {QStringLiteral("-r"), filter, file});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<jq failed>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Text that does not parse, or whose top level is not an object, gives an empty object, so a
// caller's comparison fails instead of the helper.
QJsonObject readJson(const QString &path)
{
    return QJsonDocument::fromJson(vmctest::readBytes(path)).object();
}

// Returns bare file names, so a caller that opens one has to put the folder in front.
QStringList pngsIn(const QString &folder, const QString &pattern)
{
    return QDir(folder).entryList({pattern}, QDir::Files);
}

} // namespace

// Qt Test calls the private slots by name: init and cleanup run around each test and each row of
// its _data slot. A failing QVERIFY or QCOMPARE returns from the current function only, so the
// statements after it are skipped but cleanup still runs.
class TestMainWindowCustomBrush : public QObject
{
    Q_OBJECT

private slots:
    // The order matters: the framework is started before the window is made, and the page and view
    // are fetched only after a document is open, because both are asked for as the window's
    // current ones.
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The framework gets the address of a member, so the callback object lives as long as the
        // test object.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        // A plain light picture, opened as a document, provides the page the tests work on.
        QImage picture(480, 360, QImage::Format_RGB32);
        picture.fill(QColor(250, 250, 250));
        const QString path = m_folder.file(QStringLiteral("canvas.png"));
        QVERIFY(picture.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        m_window->resize(1200, 800);
        m_window->show();
        m_view = m_window->currentGraphicsView();
        QVERIFY(m_view);
        m_engine = m_framework->getPainterEngine();
        QVERIFY(m_engine);
        // The brush panel's catalogue is built before anything is selected.
        CKVAppSetting::GetInstance()->get_painter_param(QStringLiteral("catalog"), QString(), false);
        QVERIFY(CKVAppSetting::GetInstance()->isPainterCatalogueBuilt());
    }

    void cleanupTestCase()
    {
        // The window goes first, while the program it was built on is still running.
        delete m_window;
        mwtest::stopProgram();
    }

    // Leftovers would spoil the tests, which count tip files exactly and take the mere existence
    // of the catalogue as proof that something was written.
    void init()
    {
        m_page->clearSelection();
        // Made only to ask where the catalogue file lies.
        CCustomPainterController controller;
        QFile::remove(controller.cataloguePath());
        for (const QString &folder : {CKVAppSetting::GetInstance()->getPainterCustomPath(), m_engine->getBrushTipFolder()}) {
            QDir dir(folder);
            for (const QString &name : dir.entryList(QDir::Files))
                dir.remove(name);
        }
        // With the counter at 1 the first name proposed is "custom painter1", which several tests
        // expect literally.
        UtilFunction::setNextPainterNumber(1);
        // The settings object is shared by all tests, so this comes after the files are gone; run
        // earlier it would still find the previous test's brushes on disk.
        CKVAppSetting::GetInstance()->setup_custom_painter();
    }

    void cleanup()
    {
        // A brush preview the engine still has on its way arrives now, not
        // in the next test.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The selection is dropped before the objects are removed, so that it does not refer to
        // objects no longer on the page.
        m_page->clearSelection();
        for (CKVRootObject *obj : qAsConst(m_added))
            m_page->removeObject(obj, false);
        m_added.clear();
    }

    // A picture file becomes a brush: named in the dialog, both files in the
    // painter folder, listed before the engine's callback selects it, and
    // still there for a catalogue built afresh from the file.
    void brushFromPictureRoundTrip()
    {
        // The picture is 120 x 80, unlike the 400 x 100 preview checked below, so the two cannot
        // be mistaken for each other.
        const QString picture = writePicture(m_folder.file(QStringLiteral("tip.png")), QSize(120, 80), Qt::darkGreen);
        ModalAnswers answers;
        answers.name = QStringLiteral("leafy");
        answers.keepColor = true;
        {
            ModalAnswerer answerer(answers);
            QVERIFY(m_view->doShowCustomPainterDlg(picture));
        }
        QVERIFY(answers.dialogShown);
        QCOMPARE(answers.dialogName, QStringLiteral("custom painter1"));
        QVERIFY(answers.messages.isEmpty());

        CCustomPainterController controller;
        const QString catalogue = controller.cataloguePath();
        // Listed before the callback (queued by the engine) has run.
        QCOMPARE(jq(QStringLiteral(".catalog_brush"), catalogue), QStringLiteral("custom"));
        QCOMPARE(jq(QStringLiteral(".items.custom.name | join(\",\")"), catalogue), QStringLiteral("leafy"));
        // The catalogue holds parallel arrays, where one index describes one brush; a single brush
        // must therefore add exactly one entry to each.
        QCOMPARE(jq(QStringLiteral("[.items.custom.icon, .items.custom.kpp] | map(length) | join(\",\")"), catalogue),
                 QStringLiteral("1,1"));
        const QString customFolder = CKVAppSetting::GetInstance()->getPainterCustomPath();
        // The kpp entry is a file name relative to the painter folder, while the icon entry is a
        // full path; that is why only the first gets the folder put in front below.
        const QString kpp = jq(QStringLiteral(".items.custom.kpp[0]"), catalogue);
        const QString icon = jq(QStringLiteral(".items.custom.icon[0]"), catalogue);
        QVERIFY2(QFileInfo(customFolder + kpp).isFile(), qPrintable(kpp));
        QVERIFY2(QFileInfo(icon).isFile(), qPrintable(icon));
        QCOMPARE(QFileInfo(icon).absolutePath() + QLatin1Char('/'), customFolder);
        QCOMPARE(QImage(icon).size(), QSize(400, 100));
        // Keeping the colours writes the colour tip only.
        QCOMPARE(pngsIn(m_engine->getBrushTipFolder(), QStringLiteral("*_1.png")).size(), 1);
        // One match for "*_1.png" and one for "*.png" together show that no second tip was
        // written.
        QCOMPARE(pngsIn(m_engine->getBrushTipFolder(), QStringLiteral("*.png")).size(), 1);

        // The engine's callback then selects the new brush of the custom catalogue.
        int catalogueIndex = -1;
        // Both outputs start at -1, so a call that left them untouched could not pass for index 0.
        int last = -1;
        CKVAppSetting::GetInstance()->get_custom_painter_index(catalogueIndex, last);
        QCOMPARE(last, 0);
        // The selection comes from the queued callback, so the record is polled for up to ten
        // seconds instead of being compared once.
        QTRY_COMPARE_WITH_TIMEOUT(m_window->userOperRecord().value(QStringLiteral("painter")).toMap(),
                                  (QVariantMap{{QStringLiteral("catagory"), catalogueIndex}, {QStringLiteral("item"), 0}}),
                                  10000);
        QVERIFY(m_engine->getBrushParams().value(QStringLiteral("current_kpp_file")).toString().endsWith(kpp));

        // A catalogue built anew (as at the next start) lists it from the file.
        CKVPainterCatalog fresh;
        // The first two folders stay empty and only the custom one is given, so the brush found
        // below has to come from the custom catalogue.
        const CKVPainterCatalog::Folders folders{QString(), QString(), customFolder};
        fresh.get_painter_param(QStringLiteral("catalog"), QString(), false, folders, {});
        const QVariantList items = fresh.get_painter_param(QStringLiteral("item"), QStringLiteral("custom"), false,
                                                           folders, {});
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.at(0).toMap().value(QStringLiteral("display_name")).toString(), QStringLiteral("leafy"));
        QCOMPARE(items.at(0).toMap().value(QStringLiteral("file_path")).toString(), customFolder + kpp);
    }

    // The selection on the page becomes a brush too.
    void brushFromSelection()
    {
        // This test leaves the answers at their defaults: the proposed name is confirmed and the
        // colours are not kept.
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, image, -1, true, nullptr);
        QVERIFY(obj);
        m_page->addObject(obj, QPointF(10, 10), true, true);
        // Recorded at once, so that cleanup takes the object off the shared page even if a later
        // check fails.
        m_added.append(obj);
        m_page->selectObject(obj);
        // Checked separately, so a selection that yields no picture is told apart from a failure
        // in the dialog.
        QVERIFY(!CCustomPainterController::selectionImage().isNull());
        ModalAnswers answers;
        {
            ModalAnswerer answerer(answers);
            // An empty path makes the command take its picture from the page's selection instead
            // of a file.
            QVERIFY(m_view->doShowCustomPainterDlg(QString()));
        }
        CCustomPainterController controller;
        QVERIFY(controller.isCustomCatalog());
        QCOMPARE(controller.getCustomPainterItems().toMap().value(QStringLiteral("custom")).toMap()
                     .value(QStringLiteral("name")).toStringList(),
                 QStringList{QStringLiteral("custom painter1")});
        // Without keeping the colours a grey tip is written beside the colour one.
        QCOMPARE(pngsIn(m_engine->getBrushTipFolder(), QStringLiteral("*_0.png")).size(), 1);
        QCOMPARE(pngsIn(m_engine->getBrushTipFolder(), QStringLiteral("*.png")).size(), 2);
        // The brush took the default name with number 1, so the next proposal uses 2.
        QCOMPARE(UtilFunction::getNextPainterNumber(), 2);
    }

    // Cancel and Escape leave without a brush.
    void leavingTheDialogAddsNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
    }

    void leavingTheDialogAddsNothing()
    {
        QFETCH(QString, action);
        const QString picture = writePicture(m_folder.file(QStringLiteral("tip.png")), QSize(50, 50), Qt::red);
        ModalAnswers answers;
        answers.action = action;
        {
            ModalAnswerer answerer(answers);
            QVERIFY(!m_view->doShowCustomPainterDlg(picture));
        }
        QVERIFY(answers.dialogShown);
        CCustomPainterController controller;
        QVERIFY(!QFileInfo::exists(controller.cataloguePath()));
        QVERIFY(QDir(CKVAppSetting::GetInstance()->getPainterCustomPath()).entryList(QDir::Files).isEmpty());
        // A dialog that is left does not use up a number; the next one proposes the same name
        // again.
        QCOMPARE(UtilFunction::getNextPainterNumber(), 1);
    }

    // The size limit counts the visible part; no picture at all is refused.
    void pictureSizeLimit_data()
    {
        // Holds the arguments for ImageMagick's convert; an empty text stands for a file that is
        // not an image at all.
        QTest::addColumn<QString>("magick");
        QTest::addColumn<bool>("accepted");
        // The limit is inclusive and holds for each side: 4000 x 4000 passes, while 4001 x 10
        // fails on its width alone despite its small area.
        QTest::newRow("4000 x 4000") << "-size 4000x4000 xc:red" << true;
        QTest::newRow("4001 x 10") << "-size 4001x10 xc:red" << false;
        // The rectangle runs from 500 to 3499 inclusive, which is 3000 pixels a side. The canvas
        // is over the limit but the visible part is not, so the picture is accepted.
        QTest::newRow("4100 x 4100, 3000 x 3000 visible")
            << "-size 4100x4100 xc:none -fill red -draw \"rectangle 500,500 3499,3499\"" << true;
        QTest::newRow("4100 x 4100 opaque") << "-size 4100x4100 xc:red" << false;
        QTest::newRow("not a picture") << "" << false;
    }

    void pictureSizeLimit()
    {
        QFETCH(QString, magick);
        QFETCH(bool, accepted);
        const QString path = m_folder.file(QStringLiteral("big.png"));
        // Each row writes to the same path, so the previous row's picture must not remain and
        // stand in for one that was not produced.
        QFile::remove(path);
        if (magick.isEmpty()) {
            QVERIFY(!m_folder.write(QStringLiteral("big.png"), "not a picture").isEmpty());
        } else {
            // PNG32 forces an alpha channel into the file, which the row with transparent margins
            // needs. The two-argument arg() fills both places in one pass, so a percent sign in
            // the first text would not be taken for a placeholder.
            const QString command = QStringLiteral("convert %1 PNG32:'%2'").arg(magick, path);
            QCOMPARE(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}), 0);
        }
        ModalAnswers answers;
        // Accepted pictures are cancelled too, so the command returns false in each row and only
        // the dialog's appearance shows whether the size was allowed.
        answers.action = QStringLiteral("cancel");
        {
            ModalAnswerer answerer(answers);
            QVERIFY(!m_view->doShowCustomPainterDlg(path));
        }
        QCOMPARE(answers.dialogShown, accepted);
        if (accepted) {
            QVERIFY(answers.messages.isEmpty());
        } else {
            QCOMPARE(answers.messages.size(), 1);
            QVERIFY2(answers.messages.at(0).contains(QLatin1String("Brush creation failed")),
                     qPrintable(answers.messages.at(0)));
        }
        CCustomPainterController controller;
        QVERIFY(!QFileInfo::exists(controller.cataloguePath()));
    }

    // A large picture is scaled to fit 1000 x 1000; transparent margins are cut.
    void tipSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("opaque");
        QTest::addColumn<QSize>("tip");
        // The longer side sets the scale: 1000 / 2000 is 0.5, so 2000 x 1000 becomes 1000 x 500
        // and keeps its proportions.
        QTest::newRow("2000 x 1000") << QSize(2000, 1000) << QRect() << QSize(1000, 500);
        // The 80 x 40 opaque part is cut out and kept at its size; a small picture is not scaled
        // up to the limit.
        QTest::newRow("transparent margins") << QSize(300, 300) << QRect(100, 120, 80, 40) << QSize(80, 40);
        QTest::newRow("1000 x 1000 stays") << QSize(1000, 1000) << QRect() << QSize(1000, 1000);
    }

    void tipSize()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, opaque);
        QFETCH(QSize, tip);
        const QString picture = writePicture(m_folder.file(QStringLiteral("tip.png")), size, Qt::black, opaque);
        CCustomPainterController controller;
        QVERIFY(controller.addCustomPainter(QStringLiteral("t"), 1, picture));
        const QStringList tips = pngsIn(m_engine->getBrushTipFolder(), QStringLiteral("*_1.png"));
        // A wrong count returns here, so at(0) below is reached only with exactly one tip.
        QCOMPARE(tips.size(), 1);
        QCOMPARE(QImage(m_engine->getBrushTipFolder() + tips.at(0)).size(), tip);
    }

    // The first brush of a new catalogue writes the whole file.
    void firstBrushWritesTheCatalogue()
    {
        const QString picture = writePicture(m_folder.file(QStringLiteral("tip.png")), QSize(30, 30), Qt::red);
        CCustomPainterController controller;
        QVERIFY(controller.isEmpty());
        QVERIFY(controller.addCustomPainter(QStringLiteral("one"), 0, picture));
        const QJsonObject root = readJson(controller.cataloguePath());
        // QJsonObject returns its keys sorted, so this checks which keys exist and not their order
        // in the file.
        QCOMPARE(root.keys(), (QStringList{QStringLiteral("catalog_brush"), QStringLiteral("items")}));
        QCOMPARE(root.value(QStringLiteral("catalog_brush")).toString(), QStringLiteral("custom"));
        const QJsonObject items = root.value(QStringLiteral("items")).toObject();
        QCOMPARE(items.keys(), QStringList{QStringLiteral("custom")});
        const QJsonObject custom = items.value(QStringLiteral("custom")).toObject();
        for (const char *key : {"icon", "name", "kpp"})
            QCOMPARE(custom.value(QLatin1String(key)).toArray().size(), 1);
        QVERIFY(vmctest::readBytes(controller.cataloguePath()).endsWith('\n'));
    }

    // Deleting selects the brush that takes the place, keeps the others' files.
    void deleteSelectsTheNeighbour_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("customSelected");
        QTest::addColumn<int>("selectedItem");
        // Removing index 2 of 0, 1, 2 leaves no brush in that place, so the selection falls back
        // to the new last one, index 1.
        QTest::newRow("last of three") << 3 << 2 << true << 1;
        // After index 0 goes, the former second brush moves down into its place, so the selected
        // item stays 0.
        QTest::newRow("first of three") << 3 << 0 << true << 0;
        // With the custom catalogue left without brushes, the selection moves to item 0 of
        // catalogue 0.
        QTest::newRow("the only one") << 1 << 0 << false << 0;
    }

    void deleteSelectsTheNeighbour()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(bool, customSelected);
        QFETCH(int, selectedItem);
        QStringList kpps;
        for (int i = 0; i < count; ++i) {
            const QString picture = writePicture(m_folder.file(QStringLiteral("tip%1.png").arg(i)), QSize(20 + i, 20),
                                                 Qt::red);
            // Each brush is added by a controller of its own, so the catalogue has to grow from
            // one controller to the next.
            CCustomPainterController controller;
            QVERIFY(controller.addCustomPainter(QStringLiteral("b%1").arg(i), 0, picture));
        }
        // The engine's callback selects the last brush made; it is let through first.
        int catalogueIndex = -1;
        int last = -1;
        CKVAppSetting::GetInstance()->get_custom_painter_index(catalogueIndex, last);
        QCOMPARE(last, count - 1);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_window->userOperRecord().value(QStringLiteral("painter")).toMap().value(QStringLiteral("item")).toInt(),
            count - 1, 10000);
        const QString customFolder = CKVAppSetting::GetInstance()->getPainterCustomPath();
        CCustomPainterController controller;
        // The file names are read before the deletion, because afterwards the catalogue no longer
        // names the deleted brush's file.
        kpps = readJson(controller.cataloguePath())
                   .value(QStringLiteral("items")).toObject().value(QStringLiteral("custom")).toObject()
                   .value(QStringLiteral("kpp")).toVariant().toStringList();
        QCOMPARE(kpps.size(), count);

        // The spy starts after the engine's own selection has arrived, so it counts what the
        // deletion causes.
        QSignalSpy mode(m_window, &CKVMainWindow::eraseModeChanged);
        CKVAppSetting::GetInstance()->delete_custom_painter(index);
        // Read without waiting: the new selection must already be recorded when the delete call
        // returns.
        const QVariantMap painter = m_window->userOperRecord().value(QStringLiteral("painter")).toMap();
        QCOMPARE(painter.value(QStringLiteral("catagory")).toInt(), customSelected ? catalogueIndex : 0);
        QCOMPARE(painter.value(QStringLiteral("item")).toInt(), selectedItem);
        QVERIFY(mode.count() >= 1);
        // Exactly one kpp file may be missing, the one at the deleted index.
        for (int i = 0; i < count; ++i)
            QCOMPARE(QFileInfo::exists(customFolder + kpps.at(i)), i != index);
        CCustomPainterController after;
        const QStringList names = after.getCustomPainterItems().toMap().value(QStringLiteral("custom")).toMap()
                                      .value(QStringLiteral("name")).toStringList();
        QCOMPARE(names.size(), count - 1);
        QVERIFY(!names.contains(QStringLiteral("b%1").arg(index)));
    }

    // A preview another entry still names stays; paths outside the brush
    // folder are never deleted, whatever the catalogue says.
    void deleteTouchesOnlyItsOwnFiles_data()
    {
        QTest::addColumn<bool>("outside");
        QTest::newRow("shared preview") << false;
        QTest::newRow("paths outside the brush folder") << true;
    }

    // Writes a catalogue of two brushes by hand, deletes the first and checks which files survive.
    // The second brush must remain listed in both rows.
    void deleteTouchesOnlyItsOwnFiles()
    {
        QFETCH(bool, outside);
        const QString customFolder = CKVAppSetting::GetInstance()->getPainterCustomPath();
        const QString victim = m_folder.write(QStringLiteral("keep/victim.png"), "x");
        const QString victimKpp = m_folder.write(QStringLiteral("keep/victim.kpp"), "x");
        const QString shared = customFolder + QStringLiteral("shared.png");
        QVERIFY(QImage(4, 4, QImage::Format_ARGB32).save(shared));
        const QString own = customFolder + QStringLiteral("own.kpp");
        QFile(own).open(QIODevice::WriteOnly);
        QJsonObject custom;
        if (outside) {
            // The first brush names a full path outside the brush folder as its preview; the
            // second names the picture inside it.
            custom.insert(QStringLiteral("icon"), QJsonArray{victim, shared});
            // A name that climbs out of the brush folder.
            const QString climbing = QDir(customFolder).relativeFilePath(victimKpp);
            custom.insert(QStringLiteral("kpp"), QJsonArray{climbing, QStringLiteral("own.kpp")});
        } else {
            // Both brushes name the same preview, so deleting the first must leave the file for
            // the second.
            custom.insert(QStringLiteral("icon"), QJsonArray{shared, shared});
            custom.insert(QStringLiteral("kpp"), QJsonArray{QStringLiteral("own.kpp"), QStringLiteral("other.kpp")});
        }
        custom.insert(QStringLiteral("name"), QJsonArray{QStringLiteral("a"), QStringLiteral("b")});
        QJsonObject root{{QStringLiteral("catalog_brush"), QStringLiteral("custom")},
                         {QStringLiteral("items"), QJsonObject{{QStringLiteral("custom"), custom}}}};
        // Only supplies the path. The controller that deletes is made after the file is written,
        // so that it works on this content.
        CCustomPainterController probe;
        QFile file(probe.cataloguePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(root).toJson());
        file.close();

        CCustomPainterController controller;
        controller.deleteCustomPainter(0);
        QVERIFY(QFileInfo::exists(victim));
        QVERIFY(QFileInfo::exists(victimKpp));
        QVERIFY(QFileInfo::exists(shared));
        // In the shared row own.kpp belongs to the deleted brush and must go; in the outside row
        // it belongs to the remaining brush and must stay. The expected existence therefore equals
        // the value of outside.
        QCOMPARE(QFileInfo::exists(own), outside);
        CCustomPainterController after;
        QCOMPARE(after.getCustomPainterItems().toMap().value(QStringLiteral("custom")).toMap()
                     .value(QStringLiteral("name")).toStringList(),
                 QStringList{QStringLiteral("b")});
    }

    // Catalogue files that are not what they should be.
    void damagedCatalogue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QStringList>("names");
        // The text breaks off after the comma, so it does not parse.
        QTest::newRow("not JSON") << QByteArray("{\"catalog_brush\": \"custom\", ") << true << QStringList();
        QTest::newRow("a JSON list") << QByteArray("[1, 2]") << true << QStringList();
        QTest::newRow("without items") << QByteArray("{\"catalog_brush\": \"custom\"}") << true << QStringList();
        // Only indices present in all three arrays count as brushes. With 2 icons, 3 names and 1
        // kpp the shortest has length 1, so just "a" is listed.
        QTest::newRow("arrays of different lengths")
            << QByteArray("{\"catalog_brush\": \"custom\", \"items\": {\"custom\": {\"icon\": [\"/a.png\", \"/b.png\"], "
                          "\"name\": [\"a\", \"b\", \"c\"], \"kpp\": [\"a.kpp\"]}}}")
            << false << QStringList{QStringLiteral("a")};
        // Differs from the expected catalogue name only by its capital C: the file does not count
        // as empty, yet it lists no custom brush.
        QTest::newRow("another catalogue") << QByteArray("{\"catalog_brush\": \"Custom\", \"items\": {}}") << false
                                           << QStringList();
    }

    void damagedCatalogue()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, empty);
        QFETCH(QStringList, names);
        CCustomPainterController probe;
        QFile file(probe.cataloguePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        CCustomPainterController controller;
        QCOMPARE(controller.isEmpty(), empty);
        QCOMPARE(controller.getCustomPainterItems().toMap().value(QStringLiteral("custom")).toMap()
                     .value(QStringLiteral("name")).toStringList(),
                 names);
        // Index 1 lies past the shortest array: nothing changes.
        controller.renameCustomPainter(1, QStringLiteral("x"));
        controller.deleteCustomPainter(1);
        // Compared byte for byte, so even rewriting the same content in another layout would fail.
        QCOMPARE(vmctest::readBytes(probe.cataloguePath()), text);
    }

    // A catalogue that cannot be written lists nothing new and keeps its file.
    void failedWriteKeepsTheCatalogue()
    {
        const QString picture = writePicture(m_folder.file(QStringLiteral("tip.png")), QSize(30, 30), Qt::red);
        CCustomPainterController probe;
        // A folder in the catalogue's place cannot be replaced by a file.
        QVERIFY(QDir().mkpath(probe.cataloguePath()));
        CCustomPainterController controller;
        QVERIFY(!controller.addCustomPainter(QStringLiteral("lost"), 0, picture));
        QVERIFY(QFileInfo(probe.cataloguePath()).isDir());
        // The painter files made for the failed brush must not be left behind without a catalogue
        // entry.
        QVERIFY(QDir(CKVAppSetting::GetInstance()->getPainterCustomPath()).entryList(QDir::Files).isEmpty());
        // init removes the catalogue with QFile::remove, which does not remove folders, so the
        // test clears it itself. rmdir succeeds only on an empty folder, which also shows that
        // nothing was put inside.
        QVERIFY(QDir().rmdir(probe.cataloguePath()));
    }

    // Renaming to the same name still writes the file and tells the panel.
    void renameWritesAndNotifies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("same name") << "custom painter4";
        QTest::newRow("new name") << "custom painter 9";
    }

    void renameWritesAndNotifies()
    {
        QFETCH(QString, name);
        const QString picture = writePicture(m_folder.file(QStringLiteral("tip.png")), QSize(30, 30), Qt::red);
        {
            // The inner block ends this controller before the one that renames is made.
            CCustomPainterController controller;
            QVERIFY(controller.addCustomPainter(QStringLiteral("custom painter4"), 0, picture));
        }
        CCustomPainterController controller;
        // Removed after the brush was added, so finding the file again after the rename proves
        // that it was written, even where the name is unchanged.
        QFile::remove(controller.cataloguePath());
        QSignalSpy mode(m_window, &CKVMainWindow::eraseModeChanged);
        controller.renameCustomPainter(0, name);
        QCOMPARE(mode.count(), 1);
        QCOMPARE(jq(QStringLiteral(".items.custom.name[0]"), controller.cataloguePath()), name);
        // The counter follows the number in the new name: "custom painter4" moves it to 5, "custom
        // painter 9" to 10.
        QCOMPARE(UtilFunction::getNextPainterNumber(), UtilFunction::numberAfterPrefix(name, QStringLiteral("custom painter")) + 1);
    }

    // The result is the highest number and not a count, with or without a space before it: 3 and 7
    // give 7. Names without the prefix add nothing, and a list with no numbered name gives 0.
    void defaultNameNumbers()
    {
        QCOMPARE(CCustomPainterController::maxDefaultNameNumber(
                     {QStringLiteral("custom painter3"), QStringLiteral("custom painter 7"), QStringLiteral("mine")}),
                 7);
        QCOMPARE(CCustomPainterController::maxDefaultNameNumber({QStringLiteral("mine")}), 0);
        QCOMPARE(CCustomPainterController::maxDefaultNameNumber({}), 0);
    }

    // Nothing selected: no brush, no file.
    void nothingSelectedMakesNoBrush()
    {
        CCustomPainterController controller;
        // The empty path refers to the page's selection, which init has cleared, so there is no
        // picture to use.
        QVERIFY(!controller.addCustomPainter(QStringLiteral("addCustom"), 0, QString()));
        QVERIFY(!QFileInfo::exists(controller.cataloguePath()));
        ModalAnswers answers;
        {
            ModalAnswerer answerer(answers);
            QVERIFY(!m_view->doShowCustomPainterDlg(QString()));
        }
        // The refusal comes as one message box in place of the naming dialog.
        QVERIFY(!answers.dialogShown);
        QCOMPARE(answers.messages.size(), 1);
    }

private:
    IFramework *m_framework = nullptr;
    // Declared as a value because the framework is given its address for the whole run.
    CKvCallback m_callback;
    // Owned by the test and deleted in cleanupTestCase; the view and the page are obtained from it
    // and not deleted here.
    CKVMainWindow *m_window = nullptr;
    CKVGraphicsView *m_view = nullptr;
    IKvPage *m_page = nullptr;
    IKvControllerApi *m_engine = nullptr;
    // Holds the source pictures, apart from the folders that init empties; tests reuse names such
    // as tip.png and overwrite each other's files.
    vmctest::TempFolder m_folder;
    // Objects a test has put on the shared page, which cleanup removes before the next test.
    QList<CKVRootObject *> m_added;
};

// The moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
VMC_TEST_CLASS(TestMainWindowCustomBrush)
#include "tst_mainwindow_custombrush.moc"
