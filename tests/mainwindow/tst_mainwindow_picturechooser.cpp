/*
 * Drives openFileForAddPic with a scripted file dialog and checks where the chosen file ends up:
 * in a fill, in the settings, in a signal or in a new SVG object. A test arms answerFileDialog
 * first and makes the call afterwards, because the answer has to be waiting when the dialog opens.
 * Window, framework and a temporary folder of pictures are made once for the class. Before each
 * test base.png is opened again and its page emptied, and after it the open documents are closed,
 * so m_page is valid for one test at a time.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QFileDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace {

// The fill is read back from its streamed form in the "fill_data" attribute, so the result is a
// separate value: one taken before a call can be compared with one taken after it.
CPageBgProp chooserFillOf(CKVRootObject *obj)
{
    QVariantMap attributes;
    obj->getAllAttributes(attributes);
    CPageBgProp fill;
    QDataStream in(attributes.value(QStringLiteral("fill_data")).toByteArray());
    fill.load(in);
    return fill;
}

// Answers the next file dialog with `names` (inside `folder`), or cancels it
// when there are none; `filters` receives the dialog's name filters.
void answerFileDialog(const QString &folder, const QStringList &names, QStringList *filters = nullptr)
{
    // Folder and names are captured by value because the callback runs after this function has
    // returned. `filters` is a bare pointer, so the caller's list has to live until the dialog has
    // been answered.
    mwtest::whenModalShown([folder, names, filters](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        // The selected filter is put in front of the full list, so index 0 is the filter the
        // dialog starts with; it turns up again further on.
        if (filters)
            *filters = QStringList{dialog->selectedNameFilter()} + dialog->nameFilters();
        if (names.isEmpty()) {
            QMetaObject::invokeMethod(dialog, "reject");
            return;
        }
        // Typed into the name field as the user would: absolute paths, quoted when several.
        QStringList typed;
        // One name gives a bare path such as /tmp/x/a.png; three give "/tmp/x/c.png"
        // "/tmp/x/a.png" "/tmp/x/b.png", separated by blanks and in the order of `names`.
        for (const QString &name : names)
            typed << (names.size() == 1 ? QDir(folder).filePath(name)
                                        : QLatin1Char('"') + QDir(folder).filePath(name) + QLatin1Char('"'));
        // The name field goes by this object name in Qt's own file dialog; a native platform
        // dialog has no such child, and the check below would fail.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(typed.join(QLatin1Char(' ')));
        // accept() is protected in QFileDialog, so it is invoked by name. Queued, it runs once
        // this callback has returned to the event loop.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
}

} // namespace

// Choosing a picture file for a purpose: each purpose hands the file on to its
// own receiver, a cancelled dialog hands on nothing.
class TestMainWindowPictureChooser : public QObject
{
    Q_OBJECT

    CKVRootObject *addShape()
    {
        // The shape goes on m_page, which init() must have set, and is not selected here: a test
        // that needs it as the target selects it itself.
        CKVRootObject *obj = m_framework->createObject(OT_MATH, 7, false, nullptr);
        obj->setSize(QSizeF(60, 40), false, false);
        m_page->addObject(obj, QPointF(20, 20), false, false);
        return obj;
    }

private slots:
    void initTestCase()
    {
        // Instance, then program, then window: the window is built on the running framework.
        // cleanupTestCase goes the other way and deletes the window before the program stops.
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        // The base picture is 200 by 150 and the choosable ones are 8 by 8, so the size of a
        // fill's image tells which file it came from.
        QImage picture(200, 150, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(m_folder.file(QStringLiteral("base.png")), "PNG"));
        QImage small(8, 8, QImage::Format_ARGB32);
        small.fill(Qt::yellow);
        for (const char *name : {"a.png", "b.png", "c.png"})
            QVERIFY(small.save(m_folder.file(QLatin1String(name)), "PNG"));
        m_folder.write(QStringLiteral("shape.svg"),
                       "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='30'>"
                       "<rect x='2' y='2' width='30' height='20' fill='red'/></svg>");
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // m_page is fetched anew for each test, since cleanup() closes the document that the
        // previous one belonged to.
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("base.png")), false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        QVERIFY(m_page->removeObjects(m_page->getAllObjects(true), false));
        // Cleared after the removal, so a test starts with an empty page and an undo count of 0.
        m_page->undoStack()->clear();
    }

    void cleanup()
    {
        // Closing shortens the list, so index 0 is the next document each time round. The modified
        // mark is taken off before the close.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // "local_picture" leads to fill type 3, and the other strings tried here lead to 4, even
    // "Local_Picture", which differs only in case.
    void fillPurposesFillWithThePicture_data()
    {
        QTest::addColumn<QString>("opType");
        QTest::addColumn<QString>("fillType");
        QTest::addColumn<bool>("page");
        QTest::addColumn<int>("expected");
        QTest::newRow("shape, local") << "imgbgfill" << "local_picture" << false << 3;
        QTest::newRow("shape, material") << "imgbgfill" << "online_picture" << false << 4;
        QTest::newRow("text") << "textfill" << "local_picture" << false << 3;
        QTest::newRow("art text") << "arttextfill" << "material" << false << 4;
        QTest::newRow("selection") << "selectionfill" << "local_picture" << false << 3;
        QTest::newRow("canvas") << "canvasfill" << "local_picture" << true << 3;
        QTest::newRow("fill type is exact") << "imgbgfill" << "Local_Picture" << false << 4;
    }

    // The call gets a purpose and a fill type but no target: the shape purposes work on the page's
    // selected object, and the canvas purpose on the page background.
    void fillPurposesFillWithThePicture()
    {
        QFETCH(QString, opType);
        QFETCH(QString, fillType);
        QFETCH(bool, page);
        QFETCH(int, expected);
        CKVRootObject *shape = addShape();
        m_page->selectObject(shape);
        const int shapeFill = chooserFillOf(shape).fillType();
        answerFileDialog(m_folder.path(), {QStringLiteral("a.png")});
        m_window->openFileForAddPic(opType, fillType);
        const CPageBgProp fill = page ? m_page->getBackground() : chooserFillOf(shape);
        QCOMPARE(fill.fillType(), expected);
        QCOMPARE(fill.image().size(), QSize(8, 8));
        // The canvas fill leaves the selected shape as it was.
        if (page)
            QCOMPARE(chooserFillOf(shape).fillType(), shapeFill);
    }

    // index and subIndex belong to the stored record; code is the number sent as the signal's
    // first argument.
    void signFillIsStoredAndAnnounced_data()
    {
        QTest::addColumn<QString>("fillType");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("code");
        QTest::newRow("local picture") << "local_picture" << 3 << 1 << 36;
        QTest::newRow("material") << "material" << 4 << 0 << 37;
    }

    void signFillIsStoredAndAnnounced()
    {
        QFETCH(QString, fillType);
        QFETCH(int, index);
        QFETCH(int, subIndex);
        QFETCH(int, code);
        CKVRootObject *shape = addShape();
        m_page->selectObject(shape);
        const int fillBefore = chooserFillOf(shape).fillType();
        QSignalSpy announced(m_window, &CKVMainWindow::meVectorShapeFill);
        answerFileDialog(m_folder.path(), {QStringLiteral("b.png")});
        m_window->openFileForAddPic(QStringLiteral("signfill"), fillType);
        const QString path = m_folder.file(QStringLiteral("b.png"));
        // The setting is JSON text, so it is parsed and compared as a map: key order does not
        // matter, but a missing or extra key fails. Parsed numbers need not be ints, yet QVariant
        // compares them by value, so 3 still matches.
        const QVariantMap stored =
            QJsonDocument::fromJson(CKVAppSetting::GetInstance()->getShapeBgFill().toUtf8()).toVariant().toMap();
        const QVariantMap record{{QStringLiteral("image"), path},
                                 {QStringLiteral("mFillIndex"), index},
                                 {QStringLiteral("subFillIndex"), subIndex}};
        QCOMPARE(stored, record);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.at(0).at(0).toInt(), code);
        QCOMPARE(announced.at(0).at(1).toMap(), record);
        // The shape itself is not filled here.
        QCOMPARE(chooserFillOf(shape).fillType(), fillBefore);
    }

    void collageAndTexturePurposesAnnounceTheFiles_data()
    {
        QTest::addColumn<QString>("opType");
        QTest::addColumn<QStringList>("chosen");
        QTest::addColumn<bool>("texture");
        // The files are out of alphabetical order, so the row also proves that they are announced
        // in the order typed.
        QTest::newRow("collage, three files") << "puzzleAdd" << QStringList{"c.png", "a.png", "b.png"} << false;
        QTest::newRow("collage, cancelled") << "puzzleAdd" << QStringList() << false;
        QTest::newRow("collage fill") << "puzzleFill" << QStringList{"b.png"} << false;
        for (const char *kind : {"strokeColor", "textureOverlay", "patternOverlay", "textureAdjustlayer",
                                 "patternAdjustlayer"})
            QTest::newRow(kind) << kind << QStringList{"a.png"} << true;
    }

    void collageAndTexturePurposesAnnounceTheFiles()
    {
        QFETCH(QString, opType);
        QFETCH(QStringList, chosen);
        QFETCH(bool, texture);
        QSignalSpy added(m_window, &CKVMainWindow::notifyOpenFileForAddPic);
        QSignalSpy textures(m_window, &CKVMainWindow::notifyPsdStyleTextureChanged);
        answerFileDialog(m_folder.path(), chosen);
        m_window->openFileForAddPic(opType, QString());
        // One of the two signals must fire once per chosen file and the other not at all. For the
        // cancelled row `chosen` is empty, so both counts must be 0.
        QSignalSpy &spy = texture ? textures : added;
        QCOMPARE(spy.size(), chosen.size());
        QCOMPARE((texture ? added : textures).size(), 0);
        for (int i = 0; i < chosen.size(); ++i) {
            const QList<QVariant> args = spy.at(i);
            // The two signals carry the same pair in opposite order: the texture one sends purpose
            // then file, the other file then purpose.
            const QString file = texture ? args.at(1).toString() : args.at(0).toString();
            const QString kind = texture ? args.at(0).toString() : args.at(1).toString();
            QCOMPARE(QFileInfo(file), QFileInfo(m_folder.file(chosen.at(i))));
            QCOMPARE(kind, opType);
        }
    }

    void svgAddOffersSvgAndInsertsIt()
    {
        QStringList filters;
        answerFileDialog(m_folder.path(), {QStringLiteral("shape.svg")}, &filters);
        // `filters` is read right after this call, so the call must not return before the dialog
        // has been answered.
        m_window->openFileForAddPic(QStringLiteral("svgAdd"), QString());
        // The SVG entry is the one the dialog starts with.
        QVERIFY2(filters.value(0).contains(QLatin1String("*.svg")), qPrintable(filters.join(QLatin1Char('|'))));
        // Polled, because the SVG object may reach the page after the call has returned.
        QTRY_VERIFY(!m_page->getAllObjects().isEmpty());
        QCOMPARE(m_page->getAllObjects().first()->GetType(), int(OT_SVG));
    }

    void purposesWithoutAReceiverDoNothing_data()
    {
        QTest::addColumn<QString>("opType");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("image pen") << "imagePen" << QStringList{"a.png"};
        QTest::newRow("unknown") << "somethingElse" << QStringList{"a.png"};
        // "Add" differs from the purpose "add" only in its capital letter.
        QTest::newRow("purpose is exact") << "Add" << QStringList{"a.png"};
        QTest::newRow("add, cancelled") << "add" << QStringList();
    }

    void purposesWithoutAReceiverDoNothing()
    {
        QFETCH(QString, opType);
        QFETCH(QStringList, chosen);
        CKVRootObject *shape = addShape();
        m_page->selectObject(shape);
        QSignalSpy added(m_window, &CKVMainWindow::notifyOpenFileForAddPic);
        QSignalSpy textures(m_window, &CKVMainWindow::notifyPsdStyleTextureChanged);
        // Counted after the shape was added and selected, so only steps made by the call itself
        // can change it.
        const int steps = m_page->undoStack()->count();
        answerFileDialog(m_folder.path(), chosen);
        m_window->openFileForAddPic(opType, QStringLiteral("local_picture"));
        // Queued work gets its turn before the checks; otherwise a late insertion or signal would
        // go unnoticed.
        QCoreApplication::processEvents();
        QCOMPARE(m_page->getAllObjects(), QList<CKVRootObject *>{shape});
        QCOMPARE(m_page->undoStack()->count(), steps);
        QCOMPARE(added.size() + textures.size(), 0);
        QCOMPARE(m_page->getBackground().fillType(), 0);
    }

private:
    // The framework is given this object's address, so it has to outlive the running program; as a
    // member it does.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IKvPage *m_page = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowPictureChooser)
#include "tst_mainwindow_picturechooser.moc"
