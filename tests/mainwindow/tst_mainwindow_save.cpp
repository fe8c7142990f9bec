/*
 * Saves, exports and reopens documents through a live main window, then checks the files on disk
 * along with the document's path, name and modified mark. One window, one framework and one
 * temporary folder serve the whole run. Before each test a hook takes the place of the save
 * dialog: it records what was asked and replies with the path and filter the test has put in the
 * answer fields, so these must be set before a save is called. Files stay in the folder between
 * tests and data rows, which is why several tests remove their target first. Some results are read
 * back by identify, python3 and exiftool, which must be installed.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "slicing/ZoSliceObj.h"
#include "ui/KVMsgBox.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include "../../libs/framework/src/archive/NativeArchiveWriter.h"

#include <zopsdutil/ZoPsdParser.h>

#include <QCryptographicHash>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUndoStack>
#include <QtTest>

namespace {

// Used both to find the options page's view and to pick that page's messages out of the QML
// warnings.
const QString kJpegPage = QStringLiteral("KvJPGOptionDlg.qml");
// These stand for the filter the user picked in the dialog. The filter also settles a missing
// extension: with the native one, the answer "rt" is saved as "rt.qwd".
const QString kNativeFilter = QStringLiteral("Brumelle File (*.qwd)");
const QString kPngFilter = QStringLiteral("PNG File(*.png)");
const QString kJpegFilter = QStringLiteral("JPEG File(*.jpg *.jpeg *.jfif)");

// Returns the path when the picture was written and an empty string when it was not. The format is
// given to the writer explicitly, so the encoding does not hang on the file's extension.
QString writeSavePicture(const QString &path, const char *format, QSize size = QSize(40, 30),
                         QColor colour = QColor(30, 120, 200))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QImageWriter writer(path, format);
    return writer.write(image) ? path : QString();
}

// A file that is missing or cannot be read gives the same empty result as an empty file. A test
// that compares contents before and after has to make sure itself that the first read found
// something.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Joins the text of every label below the box, so a test can look for a phrase without knowing
// which label holds it.
QString saveBoxText(QWidget *box)
{
    QStringList texts;
    for (QLabel *label : box->findChildren<QLabel *>())
        texts.append(label->text());
    return texts.join(QLatin1Char('\n'));
}

// "width height dpi" as ImageMagick's identify reads the file (per-centimetre
// resolutions converted).
QString identify(const QString &path)
{
    QProcess process;
    // The trailing \n is identify's own escape and ends the line for each image in the file; the
    // resolution and its unit come last because the unit decides whether a conversion is needed.
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h %[fx:resolution.x] %U\\n"), path});
    // A failure comes back as text and not as an empty string, so the comparison in the test
    // prints the reason. waitForFinished also returns false when the program could not be started.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("identify failed: ") + QString::fromUtf8(process.readAllStandardError());
    // Only the first line is used, because a file with several images prints one line for each.
    const QStringList parts =
        QString::fromUtf8(process.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed().split(' ');
    if (parts.size() < 4)
        return parts.join(' ');
    double resolution = parts.at(2).toDouble();
    // There are 2.54 centimetres to an inch: a file of 200 dpi stored as 78.74 per centimetre
    // gives 199.9996, which the rounding below turns back into 200.
    if (parts.at(3) == QLatin1String("PixelsPerCentimeter"))
        resolution *= 2.54;
    return parts.at(0) + QLatin1Char(' ') + parts.at(1) + QLatin1Char(' ') + QString::number(qRound(resolution));
}

// The entry names of a zip, as Python's own reader lists them.
QStringList zipEntries(const QString &path)
{
    QProcess process;
    // The path travels as an argument of its own and not inside the script text, so spaces or
    // quotes in it need no escaping.
    process.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys,zipfile;print('\\n'.join(zipfile.ZipFile(sys.argv[1]).namelist()))"),
                   path});
    // The single entry returned here matches no picture name, so a test that counts pictures sees
    // 0 and fails instead of passing by accident.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {QStringLiteral("python failed")};
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestMainWindowSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
    }

    void cleanupTestCase()
    {
        // The hook captures this object and is held by a static function, so it is taken out
        // before the object goes away.
        CKVMainWindow::setSaveFileDialogHook({});
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        m_asked.clear();
        m_answer.clear();
        m_answerFilter.clear();
        // Without an answer filter the window's own choice in "selected" is left alone. An empty
        // answer has the meaning it has for QFileDialog: the user cancelled.
        CKVMainWindow::setSaveFileDialogHook([this](const QString &title, const QString &path, const QString &filters,
                                                    QString *selected) {
            m_asked.append(title);
            m_defaultPath = path;
            m_filters = filters;
            if (!m_answerFilter.isEmpty())
                *selected = m_answerFilter;
            return m_answer;
        });
        // The message text is emptied so that a test reading it afterwards cannot find one left by
        // an earlier test.
        m_window->setMessageboxParam(QStringLiteral("text"), QString());
    }

    void cleanup()
    {
        // The limit is set through a static function and would also break the saves of later
        // tests. It is lifted here and not in the test because a failed check returns from the
        // test at once.
        CNativeArchiveWriter::setWriteFailureAfterBytes(-1);
        closeAll();
        m_window->closeDialog(QString());
    }

    // The dialogs start in the remembered folder while it exists, else in the
    // home folder (a fresh account has no pictures folder).
    void saveFolderFallsBackToAnExistingOne()
    {
        const QString kept = m_folder.path();
        // The folder sits two maps deep, as "savedir" inside "dirparam".
        const auto remember = [this](const QString &folder) {
            QVariantMap dirs;
            dirs.insert(QStringLiteral("savedir"), folder);
            QVariantMap record;
            record.insert(QStringLiteral("dirparam"), dirs);
            m_window->setUserOperRecord(record);
        };
        remember(kept);
        QCOMPARE(m_window->getAppSaveDir(), kept + QLatin1Char('/'));
        remember(kept + QStringLiteral("/gone"));
        // Which folder comes back depends on the account running the test, so the checks ask only
        // that it exists and is not the missing one.
        const QString fallback = m_window->getAppSaveDir();
        QVERIFY2(QFileInfo(fallback).isDir(), qPrintable(fallback));
        QVERIFY(!fallback.startsWith(kept + QStringLiteral("/gone")));
    }

    // Two pages with pictures, a hidden and a locked object, names and the
    // document's resolution survive save, close and open.
    void roundTripThroughTheWindow()
    {
        IDocument *doc = openPicture(QStringLiteral("rt.png"), QSize(120, 80));
        doc->setDpi(150);
        IKvPage *first = doc->getPage(0);
        CKVRootObject *hidden = addPicture(first, QPointF(10, 20), QColor(Qt::green), QStringLiteral("hidden one"));
        hidden->setVisible(false, false);
        IKvPage *second = doc->createPage();
        CKVRootObject *locked = addPicture(second, QPointF(33, 44), QColor(Qt::red), QStringLiteral("locked one"));
        locked->setLocked(true, false, false);
        addPicture(second, QPointF(5, 6), QColor(Qt::blue), QStringLiteral("plain"));
        // The opened picture gets a name of its own, so the comparison after reopening covers a
        // renamed object too.
        first->getAllObjects().first()->setObjName(QStringLiteral("background"));
        doc->setModified(true);

        const QString target = m_folder.file(QStringLiteral("rt.qwd"));
        // The answer has no extension on purpose: the checks on the target below hold only if the
        // window adds .qwd from the chosen filter.
        m_answer = m_folder.file(QStringLiteral("rt"));
        m_answerFilter = kNativeFilter;
        QVERIFY(m_window->doSaveAsDocument());
        QCOMPARE(m_asked, QStringList{QStringLiteral("Save as")});
        QVERIFY(QFile::exists(target));
        QCOMPARE(doc->getPath(), target);
        QCOMPARE(doc->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("rt.qwd"));
        QVERIFY(!doc->isModified());
        QCOMPARE(m_window->windowTitle(), QStringLiteral("rt.qwd"));
        // The canvas's status line names the saved file.
        QVERIFY(m_window->currentGraphicsView());
        QVERIFY2(m_window->currentGraphicsView()->documentLabel()->text().startsWith(QStringLiteral("rt (")),
                 qPrintable(m_window->currentGraphicsView()->documentLabel()->text()));

        // Turns a document into lines of text, so two documents can be compared in one step. Page
        // order and object order count, because the rows follow them, and a moved, resized or
        // renamed object changes its row.
        const auto describe = [](IDocument *d) {
            QStringList rows;
            rows << QStringLiteral("dpi %1 pages %2").arg(d->getDpi()).arg(d->getPageCount());
            for (int p = 0; p < d->getPageCount(); ++p) {
                IKvPage *page = d->getPage(p);
                rows << QStringLiteral("page %1 %2x%3").arg(p).arg(page->getSize().width()).arg(page->getSize().height());
                for (CKVRootObject *obj : page->getAllObjects()) {
                    const QRectF r = obj->getClientRect();
                    rows << QStringLiteral("%1 %2 (%3,%4 %5x%6) visible %7 locked %8")
                                .arg(obj->GetType())
                                .arg(obj->getObjName())
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(obj->isVisible())
                                .arg(obj->isLocked());
                }
            }
            return rows;
        };
        // The description is taken before the document is closed; afterwards only these rows stand
        // for it and doc is not touched again.
        const QStringList before = describe(doc);
        QCOMPARE(m_window->closeDocument(0), 0);
        QCOMPARE(m_window->openDocumentImpl(target, false, false, 0, QString()), 1);
        IDocument *reopened = m_window->documentAt(0);
        QCOMPARE(describe(reopened), before);
        QVERIFY2(m_window->currentGraphicsView()->documentLabel()->text().startsWith(QStringLiteral("rt (")),
                 qPrintable(m_window->currentGraphicsView()->documentLabel()->text()));
        // Shows that the rows really hold the hidden and the locked object. Without these checks
        // two descriptions that both left them out would also be equal.
        QVERIFY(before.join('\n').contains(QStringLiteral("hidden one")));
        QVERIFY(before.join('\n').contains(QStringLiteral("visible 1 locked 1")));
        QCOMPARE(reopened->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("rt.qwd"));
    }

    // The page's slices are saved with the document and come back on opening.
    void slicesSurviveSaveAndOpen()
    {
        IDocument *doc = openPicture(QStringLiteral("sl.png"), QSize(320, 200));
        IKvPage *page = doc->getPage(0);
        QCOMPARE(m_window->doCutSlice(true), page);
        auto *slice = dynamic_cast<CZoSliceObj *>(page->getSliceObject());
        QVERIFY(slice);
        slice->pushAddSliceCommand(QRect(10, 10, 60, 40), true);
        slice->pushAddSliceCommand(QRect(150, 90, 50, 50), true);
        // The comparison of lists includes their order, so the slices must come back in the order
        // they were added, once from the live object and once from the reopened file.
        const QList<QRect> users{QRect(10, 10, 60, 40), QRect(150, 90, 50, 50)};
        QList<QRect> stored;
        for (const CSliceItem &item : slice->userSlices())
            stored.append(item.rcSlice);
        QCOMPARE(stored, users);
        doc->setModified(true);

        const QString target = m_folder.file(QStringLiteral("sl.qwd"));
        m_answer = m_folder.file(QStringLiteral("sl"));
        m_answerFilter = kNativeFilter;
        QVERIFY(m_window->doSaveAsDocument());
        QCOMPARE(m_window->closeDocument(0), 0);
        QCOMPARE(m_window->openDocumentImpl(target, false, false, 0, QString()), 1);
        IKvPage *reopened = m_window->documentAt(0)->getPage(0);
        auto *loaded = dynamic_cast<CZoSliceObj *>(reopened->getSliceObject());
        QVERIFY(loaded);
        QList<QRect> back;
        for (const CSliceItem &item : loaded->userSlices())
            back.append(item.rcSlice);
        QCOMPARE(back, users);
        QVERIFY(m_window->hasCutSlice());
    }

    // The header bar's buttons reach the window's Save, Save as and Export;
    // an export writes a copy and leaves the document its own file.
    void headerBarButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        QTest::newRow("save writes in place") << "saveButton" << "";
        QTest::newRow("save as asks") << "saveAsButton" << "Save as";
        QTest::newRow("export asks with every type") << "exportButton" << "Export";
    }

    void headerBarButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, title);
        IDocument *doc = openPicture(QStringLiteral("bar.png"), QSize(30, 20));
        QVERIFY(doc->getPath().endsWith(QLatin1String("bar.png")));
        doc->setModified(true);
        // The answer is named after the button, so each row that asks writes a file of its own.
        // The save button does not ask and writes bar.png again.
        m_answer = m_folder.file(button);
        m_answerFilter = kNativeFilter;
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        QQuickItem *item = root->findChild<QQuickItem *>(button);
        QVERIFY2(item, qPrintable(button));
        // Emits the button's signal directly, so the test needs no shown window and no knowledge
        // of where the button lies. Only the connection behind the button is exercised.
        QVERIFY(QMetaObject::invokeMethod(item, "clicked"));
        QCOMPARE(m_asked, title.isEmpty() ? QStringList() : QStringList{title});
        const bool exported = button == QLatin1String("exportButton");
        // An export leaves the document modified, because its own file has not been brought up to
        // date; the two saves clear the mark.
        QCOMPARE(doc->isModified(), exported);
        if (exported) {
            QVERIFY(m_filters.contains(QLatin1String("PNG File(*.png)")));
            QVERIFY(QFile::exists(m_answer + QStringLiteral(".qwd")));
            QVERIFY(doc->getPath().endsWith(QLatin1String("bar.png")));
            QCOMPARE(doc->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("bar.png"));
        }
    }

    // A picture removed before the save does not travel in the file.
    void removedPicturesStayOutOfTheFile()
    {
        IDocument *doc = openPicture(QStringLiteral("store.png"), QSize(60, 40));
        IKvPage *page = doc->getCurrentPage();
        CKVRootObject *gone = addPicture(page, QPointF(1, 1), QColor(Qt::yellow), QStringLiteral("gone"));
        const QString first = m_folder.file(QStringLiteral("store1.qwd"));
        // This call saves to the given path without a dialog, which is why the answer fields are
        // not set here.
        m_window->doSaveDocumentForAsynImp(first, doc);
        QVERIFY(page->removeObject(gone, true));
        const QString second = m_folder.file(QStringLiteral("store2.qwd"));
        m_window->doSaveDocumentForAsynImp(second, doc);
        // Counts entries in res/ named by exactly 40 lower-case hex digits with .png, and ignores
        // the rest of the archive. The opened picture and the added one make 2; after the removal
        // 1 is left.
        const auto pictures = [](const QStringList &entries) {
            return entries.filter(QRegularExpression(QStringLiteral("^res/[0-9a-f]{40}\\.png$"))).size();
        };
        QCOMPARE(pictures(zipEntries(first)), 2);
        QCOMPARE(pictures(zipEntries(second)), 1);
        // Undo brings the picture back, and the next save carries it again.
        QVERIFY(page->undoStack()->canUndo());
        // The removal above went onto the page's undo stack. Saving again to the same path must
        // then replace the file that held one picture with one that holds two.
        page->undoStack()->undo();
        m_window->doSaveDocumentForAsynImp(second, doc);
        QCOMPARE(pictures(zipEntries(second)), 2);
    }

    // Failed writes leave the old file, the path, the name and the modified
    // mark as they were, and say so.
    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The second column is a piece of the message expected for the row. Three different
        // unusable paths share "open failed", while an unknown extension has a message of its own.
        QTest::newRow("interrupted") << "interrupted" << "write failed";
        QTest::newRow("missing folder") << "missing" << "open failed";
        QTest::newRow("a folder") << "folder" << "open failed";
        QTest::newRow("under a file") << "underfile" << "open failed";
        QTest::newRow("unknown extension") << "unknown" << "cannot be written";
    }

    void failedSaveChangesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // A saved native document, changed since.
        IDocument *doc = openPicture(QStringLiteral("f.png"), QSize(50, 50));
        const QString saved = m_folder.file(QStringLiteral("f.qwd"));
        m_window->doSaveDocumentForAsynImp(saved, doc);
        QCOMPARE(doc->getPath(), saved);
        const QByteArray old = fileBytes(saved);
        // Guards the later comparison: if this read had failed, two empty results would count as
        // an unchanged file.
        QVERIFY(!old.isEmpty());
        // The extra picture makes the document differ from its file, so a save that did go through
        // would show in the bytes.
        addPicture(doc->getCurrentPage(), QPointF(3, 3), QColor(Qt::black), QStringLiteral("new"));
        doc->setModified(true);

        QString target = saved;
        if (kind == QLatin1String("interrupted")) {
            // The document already has a native file, so this save goes straight to it without
            // asking, and the writing breaks off after 100 bytes.
            CNativeArchiveWriter::setWriteFailureAfterBytes(100);
            QVERIFY(!m_window->doSaveDocument(doc));
        } else {
            if (kind == QLatin1String("missing"))
                target = m_folder.file(QStringLiteral("nowhere/x.qwd"));
            else if (kind == QLatin1String("folder"))
                target = QDir(m_folder.path()).absolutePath();
            else if (kind == QLatin1String("underfile"))
                target = saved + QStringLiteral("/inner.qwd");
            else
                target = m_folder.file(QStringLiteral("f.xyz"));
            m_answer = target;
            // This filter names no extension, so it gives the window none to put in place of the
            // one in the target.
            m_answerFilter = QStringLiteral("All(*)");
            QVERIFY(!m_window->doSaveAsDocument());
        }
        const QString shown = m_window->getMessageboxParam().value(QStringLiteral("text")).toString();
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QCOMPARE(fileBytes(saved), old);
        // No partly written .part file may be left beside the document either.
        QVERIFY(!QFile::exists(saved + QStringLiteral(".part")));
        QVERIFY(!QFile::exists(m_folder.file(QStringLiteral("f.xyz"))));
        QCOMPARE(doc->getPath(), saved);
        QCOMPARE(doc->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("f.qwd"));
        QVERIFY(doc->isModified());
    }

    void psdSaveAs_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("written");
        // The second row lies one pixel past 30000, the longest side a PSD file allows. The
        // refused save is expected to name that number in its message.
        QTest::newRow("layers written") << 60 << true;
        QTest::newRow("a side over 30000 pixels") << 30001 << false;
    }

    // Save as ▸ PSD File writes the page's layers through the Photoshop
    // export; a page the format cannot hold is refused with its reason.
    void psdSaveAs()
    {
        QFETCH(int, width);
        QFETCH(bool, written);
        IDocument *doc = openPicture(QStringLiteral("p.png"), QSize(60, 40));
        addPicture(doc->getCurrentPage(), QPointF(5, 5), QColor(Qt::magenta), QStringLiteral("extra"));
        if (width != 60)
            doc->setSize(QSizeF(width, 40));
        doc->setModified(true);
        const QString target = m_folder.file(QStringLiteral("p.psd"));
        // The first row leaves a p.psd behind, which would make the refused row look as if it had
        // written one.
        QFile::remove(target);
        m_answer = target;
        m_answerFilter = QStringLiteral("PSD File(*.psd)");
        QCOMPARE(m_window->doSaveAsDocument(), written);
        QCOMPARE(QFile::exists(target), written);
        QCOMPARE(doc->isModified(), !written);
        if (!written) {
            const QString shown = m_window->getMessageboxParam().value(QStringLiteral("text")).toString();
            QVERIFY2(shown.contains(QLatin1String("30000")), qPrintable(shown));
            return;
        }
        CZoPsdParser reader;
        reader.setDecodeThreads(0);
        QVERIFY(reader.openPsd(target));
        QStringList names;
        // Prepending turns the parser's order round, so names.last() is the record the parser
        // lists first. That is the opened picture, named "p" after p.png.
        for (PSDLayerRecord *record : reader.getLayerInfo())
            names.prepend(record->name);
        // The added picture above the opened one.
        QCOMPARE(names.size(), 2);
        QCOMPARE(names.last(), QStringLiteral("p"));
        QCOMPARE(reader.getPsdSize(), QSize(60, 40));
    }

    // The page's user slices, and the automatic ones around them, reach the
    // file through the window's slice object; the import takes the user
    // slices back.
    void psdSlicesThroughTheWindow()
    {
        IDocument *doc = openPicture(QStringLiteral("ps.png"), QSize(320, 200));
        IKvPage *page = doc->getPage(0);
        QCOMPARE(m_window->doCutSlice(true), page);
        auto *slice = dynamic_cast<CZoSliceObj *>(page->getSliceObject());
        QVERIFY(slice);
        slice->pushAddSliceCommand(QRect(10, 10, 60, 40), true);
        int users = 0;
        // Counts only the user slices among all of them; the one slice added must be the only one
        // of that type, whatever the number of automatic slices around it.
        for (const CSliceItem &item : slice->allSlices())
            users += item.type == CSliceItem::USER_SLICE ? 1 : 0;
        QCOMPARE(users, 1);
        const int all = slice->allSlices().size();
        doc->setModified(true);
        const QString target = m_folder.file(QStringLiteral("ps.psd"));
        m_answer = target;
        m_answerFilter = QStringLiteral("PSD File(*.psd)");
        QVERIFY(m_window->doSaveAsDocument());
        CZoPsdParser reader;
        QVERIFY(reader.openPsd(target));
        const ZO_SliceData data = reader.getSliceData();
        // The file holds one slice more than the window's object: an entry with id 0, which comes
        // last and reaches the page's right edge at 320.
        QCOMPARE(data.slices.size(), all + 1);
        // The user slice comes first, with origin 2. Its right edge is 10 + 60 = 70, one past the
        // last column inside it, where QRect::right() would give 69.
        QCOMPARE(data.slices.first().origin, 2);
        QCOMPARE(data.slices.first().left, 10);
        QCOMPARE(data.slices.first().right, 70);
        QCOMPARE(data.slices.last().id, 0);
        QCOMPARE(data.slices.last().right, 320);
    }

    // The framework answers 2 (nothing written, too big): not a save.
    void tooBigIsNotSaved()
    {
        IDocument *doc = openPicture(QStringLiteral("big.png"), QSize(40, 40));
        // A JPEG side can be at most 65535 pixels, and 70000 is beyond that.
        doc->setSize(QSizeF(70000, 10));
        doc->setModified(true);
        const QString target = m_folder.file(QStringLiteral("big.jpg"));
        QString shown;
        // The handler is set up before the save because the modal box holds up that call until
        // somebody answers it.
        mwtest::whenModalShown([&](QWidget *box) {
            shown = saveBoxText(box);
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        // With the last argument false this asks for a real write; jpegEstimateMatchesTheFile uses
        // true to get only the size.
        QVERIFY(!m_window->saveToJpgFile(target, 80, false, false, false));
        QVERIFY2(shown.contains(QLatin1String("Image resolution is too big!")), qPrintable(shown));
        QVERIFY(!QFile::exists(target));
        QCOMPARE(doc->getPath(), m_folder.file(QStringLiteral("big.png")));
        QCOMPARE(doc->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("big.png"));
        QVERIFY(doc->isModified());
    }

    // Save decides by the document's own file whether to ask.
    void saveKinds_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("layers");
        // The number classifySaveTarget returns. In these rows 2 is a native save without a
        // question, 4 writes the flat picture in place, and 3 and 5 lead to the dialog.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("written");
        QTest::newRow(".qvd becomes .qwd beside it") << "k.qvd" << 1 << 2 << false << "k.qwd";
        QTest::newRow(".qwd in place") << "k.qwd" << 2 << 2 << false << "k.qwd";
        QTest::newRow(".zqd asks") << "k.zqd" << 1 << 3 << true << "k-new.qwd";
        QTest::newRow("one layer from .png in place") << "k.png" << 1 << 4 << false << "k.png";
        // Same source as the row above, but a second layer changes mode 4 into 5: saved in place,
        // the .png could not keep the layers apart.
        QTest::newRow("two layers from .png ask") << "k.png" << 2 << 5 << true << "k-new.qwd";
        QTest::newRow("gif asks") << "k.gif" << 1 << 3 << true << "k-new.qwd";
    }

    void saveKinds()
    {
        QFETCH(QString, source);
        QFETCH(int, layers);
        QFETCH(int, mode);
        QFETCH(bool, asks);
        QFETCH(QString, written);
        IDocument *doc = openPicture(QStringLiteral("kind.png"), QSize(30, 30));
        // Starts at 1 because the opened picture already is the first layer; with layers equal to
        // 1 nothing is added.
        for (int i = 1; i < layers; ++i)
            addPicture(doc->getCurrentPage(), QPointF(i, i), QColor(Qt::magenta), QStringLiteral("extra"));
        const QString path = m_folder.file(source);
        QFile::remove(m_folder.file(written));
        if (QFileInfo(path).suffix() == QLatin1String("qvd")) {
            // An old native document: its bytes must stay as they are.
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old native bytes");
        }
        const QByteArray sourceBytes = fileBytes(path);
        // Path and name are set by hand, so a document opened from a .png is treated as if it came
        // from the row's file. No real .zqd or .gif has to exist for that.
        doc->setPath(path);
        doc->setProperty(QStringLiteral("docName"), QFileInfo(path).fileName());
        doc->setModified(true);
        QString classified;
        QCOMPARE(m_window->classifySaveTarget(classified, doc), mode);
        QCOMPARE(classified, path);

        m_answer = m_folder.file(QStringLiteral("k-new"));
        m_answerFilter = kNativeFilter;
        QVERIFY(m_window->doSaveDocument(doc));
        QCOMPARE(m_asked.size(), asks ? 1 : 0);
        if (asks)
            QCOMPARE(m_asked.first(), QStringLiteral("Save"));
        QVERIFY(QFile::exists(m_folder.file(written)));
        QCOMPARE(doc->getPath(), m_folder.file(written));
        QVERIFY(!doc->isModified());
        // A save to another name must not touch the source. For k.zqd and k.gif no file was ever
        // made, so both reads are empty and the check shows that the save put nothing there.
        if (written != source)
            QCOMPARE(fileBytes(path), sourceBytes);
    }

    // A name the filter renames onto an existing file is asked about again.
    void extensionFixUpAsksAgain_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("no keeps the file") << false;
        QTest::newRow("yes replaces it") << true;
    }

    void extensionFixUpAsksAgain()
    {
        QFETCH(bool, replace);
        IDocument *doc = openPicture(QStringLiteral("fix.png"), QSize(30, 30));
        const QString existing = m_folder.file(QStringLiteral("report.qwd"));
        QFile::remove(existing);
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        // The user answers with a .txt name, and the native filter turns it into report.qwd. The
        // dialog was never asked about that name, so the window has to raise the question itself.
        m_answer = m_folder.file(QStringLiteral("report.txt"));
        m_answerFilter = kNativeFilter;
        QString asked;
        mwtest::whenModalShown([&](QWidget *box) {
            asked = saveBoxText(box);
            if (replace)
                static_cast<CKVMsgBox *>(box)->OnButtonYes();
            else
                static_cast<CKVMsgBox *>(box)->OnButtonNo();
        });
        QCOMPARE(m_window->doSaveAsDocument(), replace);
        QVERIFY2(asked.contains(QLatin1String("report.qwd")), qPrintable(asked));
        // One comparison serves both rows: the bytes are still "keep me" exactly when the answer
        // was no.
        QCOMPARE(fileBytes(existing) == QByteArray("keep me"), !replace);
        QCOMPARE(doc->getPath(), replace ? existing : m_folder.file(QStringLiteral("fix.png")));
    }

    // Save to a flat type of a document with layers asks before merging them.
    void layerMergeQuestion_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::newRow("no writes nothing") << false;
        QTest::newRow("yes writes the picture") << true;
    }

    void layerMergeQuestion()
    {
        QFETCH(bool, merge);
        IDocument *doc = openPicture(QStringLiteral("merge.png"), QSize(30, 30));
        addPicture(doc->getCurrentPage(), QPointF(1, 1), QColor(Qt::darkGreen), QStringLiteral("second"));
        doc->setModified(true);
        const QString target = m_folder.file(QStringLiteral("flat.png"));
        QFile::remove(target);
        // The second layer makes the save ask for a file, and this answer picks a .png, which
        // holds one flat picture. That choice is what leads to the question about merging.
        m_answer = target;
        m_answerFilter = kPngFilter;
        QString asked;
        // Takes the wording of the box before answering it, since the box may be gone by the time
        // the save returns.
        mwtest::whenModalShown([&](QWidget *box) {
            asked = saveBoxText(box);
            if (merge)
                static_cast<CKVMsgBox *>(box)->OnButtonYes();
            else
                static_cast<CKVMsgBox *>(box)->OnButtonNo();
        });
        QCOMPARE(m_window->doSaveDocument(doc), merge);
        QVERIFY2(asked.contains(QLatin1String("merged")), qPrintable(asked));
        QCOMPARE(QFile::exists(target), merge);
        QCOMPARE(doc->isModified(), !merge);
    }

    // Save of a document that is not current reports on that document.
    void savingAnotherDocumentLeavesTheCurrentOne()
    {
        IDocument *a = openPicture(QStringLiteral("a.png"), QSize(30, 30));
        const QString aPath = a->getPath();
        IDocument *b = openPicture(QStringLiteral("b.png"), QSize(30, 30));
        const QString bTarget = m_folder.file(QStringLiteral("b.qwd"));
        // Gives b a native file of its own, so the later save of b writes in place and needs no
        // dialog answer.
        m_window->doSaveDocumentForAsynImp(bTarget, b);
        QCOMPARE(b->getPath(), bTarget);
        // Index 0 is a, the first one opened; b is open but no longer current when it is saved
        // below.
        m_window->switchDocument(0);
        QCOMPARE(m_framework->getCurrentDocument(), a);
        b->setModified(true);
        QVERIFY(m_window->doSaveDocument(b));
        QCOMPARE(b->getPath(), bTarget);
        QVERIFY(!b->isModified());
        QCOMPARE(a->getPath(), aPath);
        QCOMPARE(a->getProperty(QStringLiteral("docName")).toString(), QStringLiteral("a.png"));
    }

    // A single-layer JPEG goes through the options page and is written only
    // when it confirms; the estimate writes nothing and matches the file.
    void jpegOptionsPage_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("confirm writes") << true;
        QTest::newRow("cancel leaves the file") << false;
    }

    void jpegOptionsPage()
    {
        QFETCH(bool, confirm);
        // Written and opened directly and not through openPicture, which makes a PNG and sets the
        // page back to the picture's size. Here the page keeps the size that opening gives it.
        const QString path = writeSavePicture(m_folder.file(QStringLiteral("photo.jpg")), "jpeg", QSize(64, 48));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        IDocument *doc = m_window->documentAt(0);
        doc->setModified(true);
        const QByteArray before = fileBytes(path);
        bool seen = false;
        QString sizeShown;
        // The save does not return until the options page has been answered, so the answer has to
        // come from a timer that fires while the page is open.
        auto *watcher = new QTimer(this);
        connect(watcher, &QTimer::timeout, this, [&, watcher]() {
            QQuickWidget *view = m_window->dialogView(kJpegPage);
            // The page answers once its size estimate is shown.
            if (!view || !view->rootObject()
                || !view->rootObject()->property("sizeText").toString().endsWith(QLatin1String(" K")))
                return;
            // Read before the page is answered, because its view may be gone afterwards.
            sizeShown = view->rootObject()->property("sizeText").toString();
            // Stopped before the answer is sent, so that a further tick cannot answer a second
            // time while the page closes.
            watcher->stop();
            watcher->deleteLater();
            seen = true;
            QMetaObject::invokeMethod(view->rootObject(), confirm ? "requestConfirm" : "requestCancel");
        });
        watcher->start(10);
        QCOMPARE(m_window->doSaveDocument(doc), confirm);
        QVERIFY(seen);
        QVERIFY2(m_window->qmlWarnings().filter(kJpegPage).isEmpty(),
                 qPrintable(m_window->qmlWarnings().join('\n')));
        QVERIFY(!sizeShown.isEmpty());
        // The estimate never touches the target.
        if (!confirm)
            QCOMPARE(fileBytes(path), before);
        QCOMPARE(doc->isModified(), !confirm);
        if (!confirm) {
            QCOMPARE(fileBytes(path), before);
            return;
        }
        // The page is wider than the photo: 64 is raised to 350, a factor of 5.46875, and 48 times
        // that is 262.5, which is cut to 262.
        QVERIFY(fileBytes(path) != before);
        // A 64 x 48 photo opens on the smallest page.
        QVERIFY2(identify(path).startsWith(QLatin1String("350 262 ")), qPrintable(identify(path)));
    }

    // A JPEG written from a photo carries the photo's own EXIF, as bytes.
    void jpegKeepsThePicturesExif()
    {
        const QString source = writeSavePicture(m_folder.file(QStringLiteral("camera.jpg")), "jpeg", QSize(48, 32));
        QProcess tag;
        // With -overwrite_original exiftool changes the file itself and leaves no backup copy
        // beside it.
        tag.start(QStringLiteral("exiftool"), {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                                               QStringLiteral("-Make=Velmo Test Camera"), source});
        QVERIFY(tag.waitForFinished(30000));
        QCOMPARE(tag.exitCode(), 0);
        IDocument *doc = openPicture(QStringLiteral("canvas.png"), QSize(60, 40));
        IKvPage *page = doc->getCurrentPage();
        // The object is made from the file's path and not from a decoded QImage as in addPicture,
        // because a plain QImage would not bring the EXIF bytes along.
        CKVRootObject *photo = m_framework->createImageObject(OT_IMAGE, source, -1, true, page);
        QVERIFY(photo);
        QVERIFY(page->addObject(photo, QPointF(4, 4), false, false));
        page->clearSelection();
        page->selectObject(photo);
        const QString target = m_folder.file(QStringLiteral("copy.jpg"));
        QFile::remove(target);
        QVERIFY(m_window->saveToJpgFile(target, 90, false, false, false));
        QProcess read;
        // The option -s3 prints the bare value without the tag's name, so the output can be
        // compared as it is.
        read.start(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-Make"), target});
        QVERIFY(read.waitForFinished(30000));
        QCOMPARE(QString::fromUtf8(read.readAllStandardOutput()).trimmed(), QStringLiteral("Velmo Test Camera"));
        QCOMPARE(doc->getPath(), target);
    }

    void jpegEstimateMatchesTheFile_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<bool>("progressive");
        QTest::newRow("q100") << 100 << false;
        QTest::newRow("q8 progressive") << 8 << true;
    }

    void jpegEstimateMatchesTheFile()
    {
        QFETCH(int, quality);
        QFETCH(bool, progressive);
        openPicture(QStringLiteral("est.png"), QSize(400, 300));
        addPicture(m_window->documentAt(0)->getCurrentPage(), QPointF(20, 20), QColor(Qt::red),
                   QStringLiteral("noise"), QSize(200, 100));
        const QString target = m_folder.file(QStringLiteral("est.jpg"));
        QFile::remove(target);
        QSignalSpy sizes(m_window, &CKVMainWindow::updateJpegFileSize);
        // The last argument true asks for an estimate: the size is signalled once and no file may
        // appear. The same quality and progressive setting must be used for the write below, or
        // the sizes could not match.
        QVERIFY(m_window->saveToJpgFile(target, quality, false, progressive, true));
        QCOMPARE(sizes.count(), 1);
        QVERIFY(!QFile::exists(target));
        QVERIFY(m_window->saveToJpgFile(target, quality, false, progressive, false));
        const qint64 bytes = QFileInfo(target).size();
        // The signal carries kilobytes rounded to the nearest, with halves going up: 1536 bytes
        // give 2048 / 1024 = 2, while 1535 give 2047 / 1024 = 1.
        QCOMPARE(sizes.first().first().toInt(), int((bytes + 512) / 1024));
        // The write took the options into the window.
        QCOMPARE(m_window->jpegQuality(), quality);
    }

    // Saved pictures as an independent reader sees them: size and resolution.
    void exportsReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::newRow("png") << "e.png" << kPngFilter;
        QTest::newRow("tiff") << "e.tif" << QStringLiteral("TIFF File(*.tif *.tiff)");
        QTest::newRow("bmp") << "e.bmp" << QStringLiteral("BMP File(*.bmp)");
        QTest::newRow("jpeg") << "e.jpg" << kJpegFilter;
    }

    void exportsReadBack()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        IDocument *doc = openPicture(QStringLiteral("exp.png"), QSize(321, 123));
        doc->setDpi(200);
        const QString target = m_folder.file(name);
        QFile::remove(target);
        // Of the four types only JPEG brings up the options page, so only that row needs something
        // to confirm it.
        const bool isJpeg = name.endsWith(QLatin1String(".jpg"));
        auto *watcher = new QTimer(this);
        connect(watcher, &QTimer::timeout, this, [this, watcher]() {
            QQuickWidget *view = m_window->dialogView(kJpegPage);
            // Waits only until the page is loaded; unlike jpegOptionsPage it does not wait for the
            // size estimate.
            if (!view || !view->rootObject())
                return;
            watcher->stop();
            watcher->deleteLater();
            QMetaObject::invokeMethod(view->rootObject(), "requestConfirm");
        });
        // The timer runs for the JPEG row only. In the other rows it is deleted at once, since no
        // page will come for it to answer.
        if (isJpeg)
            watcher->start(10);
        else
            delete watcher;
        m_answer = target;
        m_answerFilter = filter;
        QVERIFY(m_window->doSaveAsDocument());
        // The sides differ, so swapped ones would show, and 200 is the resolution set on the
        // document, whichever unit the format stores it in.
        QCOMPARE(identify(target), QStringLiteral("321 123 200"));
        QCOMPARE(doc->getPath(), target);
    }

    void selectionExport_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("format");
        // The second column is the file expected on disk. A name without extension becomes a .png,
        // a known extension is kept with its case, and an empty entry means that nothing may be
        // written.
        QTest::newRow("no extension gives png") << "sel" << "sel.png" << "PNG";
        QTest::newRow("upper JPEG") << "sel.JPEG" << "sel.JPEG" << "JPEG";
        QTest::newRow("tiff") << "sel.tiff" << "sel.tiff" << "TIFF";
        QTest::newRow("bmp") << "sel.bmp" << "sel.bmp" << "BMP";
        QTest::newRow("gif is refused") << "sel.gif" << "" << "";
    }

    void selectionExport()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QFETCH(QString, format);
        IDocument *doc = openPicture(QStringLiteral("sel.png"), QSize(100, 100));
        doc->setDpi(72);
        IKvPage *page = doc->getCurrentPage();
        CKVRootObject *obj = addPicture(page, QPointF(10, 10), QColor(Qt::cyan), QStringLiteral("sel"), QSize(30, 20));
        page->clearSelection();
        page->selectObject(obj);
        m_window->menuSaveAsImageFile(m_folder.file(name));
        if (written.isEmpty()) {
            QVERIFY(!QFile::exists(m_folder.file(name)));
            QVERIFY(m_window->getMessageboxParam().value(QStringLiteral("text")).toString().contains(name));
            return;
        }
        QProcess process;
        process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h"),
                                                   m_folder.file(written)});
        QVERIFY(process.waitForFinished(30000));
        const QString seen = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        // The size tells the export from the opened picture: the row without extension writes to
        // sel.png, the very file openPicture filled with 100 by 100 pixels, and only the selected
        // object measures 30 by 20.
        QVERIFY2(seen.startsWith(format) && seen.endsWith(QLatin1String(" 30 20")), qPrintable(seen));
    }

    // A selected picture is no SVG object: the SVG export writes nothing.
    void svgExportOfAPictureWritesNothing()
    {
        IDocument *doc = openPicture(QStringLiteral("svg.png"), QSize(40, 40));
        IKvPage *page = doc->getCurrentPage();
        page->selectObject(page->getAllObjects().first());
        m_answer = m_folder.file(QStringLiteral("drawing"));
        m_window->doMenuSaveAsSVGFile();
        // The dialog still appears once; the refusal shows only in the absence of a file. Both
        // names are checked below because the answer has no extension.
        QCOMPARE(m_asked.size(), 1);
        QVERIFY(m_filters.contains(QLatin1String("*.svg")));
        QVERIFY(!QFile::exists(m_folder.file(QStringLiteral("drawing.svg"))));
        QVERIFY(!QFile::exists(m_folder.file(QStringLiteral("drawing"))));
    }

    void printAndShareScaling_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("limit");
        QTest::addColumn<QSize>("result");
        QTest::addColumn<double>("scale");
        // The smaller of the two ratios is used: 1500 / 3000 = 0.5 and 1500 / 2000 = 0.75, so both
        // sides are halved to 1500 by 1000.
        QTest::newRow("print halves") << "print" << QSize(3000, 2000) << QSize(1500, 1500) << QSize(1500, 1000) << 0.5;
        QTest::newRow("print fits") << "print" << QSize(300, 200) << QSize(300, 200) << QSize(300, 200) << 1.0;
        QTest::newRow("share at the limit") << "share" << QSize(2500, 1600) << QSize() << QSize(2500, 1600) << 1.0;
        // One pixel past 2500 the width drops to 2000, and the height follows: 1600 * 2000 / 2501
        // = 1279.5, cut to 1279. The share rows do not use the limit and scale columns.
        QTest::newRow("share past it") << "share" << QSize(2501, 1600) << QSize() << QSize(2000, 1279) << 1.0;
    }

    void printAndShareScaling()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, page);
        QFETCH(QSize, limit);
        QFETCH(QSize, result);
        QFETCH(double, scale);
        openPicture(QStringLiteral("ps.png"), page);
        QString path;
        if (kind == QLatin1String("print")) {
            // The signal must be watched before the call, since it is sent during it. Its second
            // argument is the factor by which the page was scaled.
            QSignalSpy saved(m_window, &CKVMainWindow::notifyPrintImgSaved);
            path = m_window->saveFileForPrint(limit.width(), limit.height());
            QCOMPARE(saved.count(), 1);
            QCOMPARE(saved.first().at(1).toDouble(), scale);
            QVERIFY(path.contains(QLatin1String("/tmp/print/")));
        } else {
            QSignalSpy saved(m_window, &CKVMainWindow::notifyShareImgSaved);
            path = m_window->saveFileForShare();
            QCOMPARE(saved.count(), 1);
            QVERIFY(path.contains(QLatin1String("/tmp/share/")));
        }
        QCOMPARE(QImage(path).size(), result);
    }

    void scaledCopyForThePictureService_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("copy");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // The copy's longer side is brought to 768, so 500 becomes 384. The reported width and
        // height stay those of the source while neither is over 4000.
        QTest::newRow("wide") << QSize(1000, 500) << QSize(768, 384) << 1000 << 500;
        // The copy and the reported size are scaled separately: 3000 * 768 / 9000 = 256 for the
        // copy, and 3000 * 4000 / 9000 = 1333.3, cut to 1333, for the report.
        QTest::newRow("very wide") << QSize(9000, 3000) << QSize(768, 256) << 4000 << 1333;
        QTest::newRow("very tall") << QSize(3000, 9000) << QSize(256, 768) << 1333 << 4000;
        // A side of exactly 768 needs no copy. The default QSize is invalid, and the test takes
        // that as the sign that the source's own path must come back.
        QTest::newRow("at the limit") << QSize(768, 768) << QSize() << 768 << 768;
    }

    void scaledCopyForThePictureService()
    {
        QFETCH(QSize, size);
        QFETCH(QSize, copy);
        QFETCH(int, width);
        QFETCH(int, height);
        // The size is part of the name, so each row works on a file of its own.
        const QString source = writeSavePicture(
            m_folder.file(QStringLiteral("ai_%1x%2.png").arg(size.width()).arg(size.height())), "png", size);
        const QVariantMap result = m_window->imageScalingSave(source);
        QCOMPARE(result.value(QStringLiteral("width")).toInt(), width);
        QCOMPARE(result.value(QStringLiteral("height")).toInt(), height);
        const QString image = result.value(QStringLiteral("image")).toString();
        if (!copy.isValid()) {
            QCOMPARE(image, source);
            return;
        }
        QVERIFY(image.contains(QLatin1String("/tmp/")));
        QVERIFY(image.endsWith(QLatin1String("_o.jpg")));
        QCOMPARE(QImage(image).size(), copy);
    }

    void missingPictureForTheService()
    {
        QSignalSpy progress(m_window, &CKVMainWindow::imageRecChanged);
        mwtest::whenModalShown([](QWidget *box) { static_cast<CKVMsgBox *>(box)->OnButtonOK(); });
        QVERIFY(m_window->imageScalingSave(m_folder.file(QStringLiteral("none.png"))).isEmpty());
        QCOMPARE(progress.count(), 1);
        // The progress must still reach 100 when the picture cannot be read, or whoever waits for
        // it would never see the end.
        QCOMPARE(progress.first().first().toInt(), 100);
    }

    void pngForTheWebPages_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("accepted");
        // Only a single plain folder name is accepted. Anything with a separator of either kind, a
        // parent step or an absolute path must give an empty result.
        QTest::newRow("bare name") << "web" << true;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("climbs out") << "../../escape" << false;
        QTest::newRow("absolute") << "/tmp/escape" << false;
        QTest::newRow("nested") << "a/b" << false;
        QTest::newRow("backslash") << "a\\..\\b" << false;
    }

    void pngForTheWebPages()
    {
        QFETCH(QString, folder);
        QFETCH(bool, accepted);
        openPicture(QStringLiteral("web.png"), QSize(20, 10));
        // The size is left unset, and the picture then has the page's own 20 by 10 pixels.
        const QString first = m_window->createPngFile(QSize(), folder);
        if (!accepted) {
            QVERIFY2(first.isEmpty(), qPrintable(first));
            return;
        }
        const QString second = m_window->createPngFile(QSize(), folder);
        QVERIFY(!first.isEmpty());
        QVERIFY(!second.isEmpty());
        // Two pictures within one second keep both files.
        QVERIFY(first != second);
        QVERIFY(QFile::exists(first));
        QVERIFY(QFile::exists(second));
        QVERIFY(first.contains(QStringLiteral("/tmp/web/")));
        QCOMPARE(QImage(first).size(), QSize(20, 10));
    }

private:
    // Writes a PNG of the given name into the folder, replacing one already there, and opens it.
    // Returns nullptr when it could not be opened; otherwise the document is the last in the
    // window's list, which is where a new one is added. The window keeps the document, and
    // closeAll gets rid of it.
    IDocument *openPicture(const QString &name, QSize size)
    {
        const QString path = writeSavePicture(m_folder.file(name), "png", size);
        if (m_window->openDocumentImpl(path, false, false, 0, QString()) != 1)
            return nullptr;
        IDocument *doc = m_window->documentAt(m_window->documentCount() - 1);
        // Opening clamps the page into 350..2048 pixels a side; the writers are
        // tested on pages of the exact size asked for.
        IKvPage *page = doc ? doc->getCurrentPage() : nullptr;
        // Both calls are needed to bring document and page to the same exact size. They are left
        // out when opening did not change the size, as with 400 by 350.
        if (page && page->getSize() != QSizeF(size)) {
            doc->setSize(QSizeF(size));
            page->setRect(QRectF(QPointF(0, 0), QSizeF(size)));
        }
        return doc;
    }

    // Makes a picture of one colour, adds it to the page at the given point and names it. Returns
    // nullptr when the object could not be created, in which case the page is left as it was.
    CKVRootObject *addPicture(IKvPage *page, QPointF at, QColor colour, const QString &name, QSize size = QSize(16, 12))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        // One pixel of another colour keeps the picture from being completely uniform.
        image.setPixelColor(0, 0, QColor(1, 2, 3));
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, image, -1, true, page);
        if (!obj)
            return nullptr;
        page->addObject(obj, at, false, false);
        obj->setObjName(name);
        return obj;
    }

    void closeAll()
    {
        // Works from the front, since the remaining documents move down to index 0. Clearing the
        // modified mark first means closing has no unsaved changes to ask about.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
    // Titles of the save dialogs asked for during the current test, in order; an empty list means
    // the save went ahead without asking.
    QStringList m_asked;
    // The path the hook gives back. A test that expects no dialog can still set it, and m_asked
    // then shows whether it was used.
    QString m_answer;
    QString m_answerFilter;
    QString m_defaultPath;
    QString m_filters;
};

// The moc output is included below because a Q_OBJECT class declared in a .cpp file has no header
// from which it would be built in separately.
VMC_TEST_CLASS(TestMainWindowSave)

#include "tst_mainwindow_save.moc"
