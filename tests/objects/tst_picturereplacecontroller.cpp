/*
 * Checks how CPictureReplaceController puts new pictures, masks and frames on objects and how it
 * exports the selected picture. Pixel, placement and undo checks use a real image object, while
 * the other tests use an object that turns each received effect record into text, so the exact
 * message can be compared. The fake window supplies the chosen file, the temporary folder, the
 * selected ids and the mask shape, and collects dialogs and message boxes. The setup order
 * matters: the temporary folder comes first because the window's path is built from it, then the
 * page, then the controller.
 */
#include "TestMain.h"
#include "ObjectPageSuite.h"
#include "PictureFactory.h"
#include "TestFixtures.h"

#include "objects/PictureReplaceController.h"
#include "objects/PictureReplaceHost.h"

#include <framework/BaseObject.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// An object that keeps each image-effect record it is sent.
class RecordingPicture : public CBaseObject
{
public:
    RecordingPicture() { setObjectType(OT_IMAGE); }
    bool SetSpecialProperty(int property, QDataStream &stream, bool final) override
    {
        // Effect records arrive as property 202; anything else keeps the behaviour of the base
        // class.
        if (property != 202)
            return CBaseObject::SetSpecialProperty(property, stream, final);
        qint32 code = 0;
        QString action, text, path;
        // A QDataStream carries no field names, so this order and these types must match what the
        // controller writes. Code 5 has no path after the text, and reading on would run past the
        // end of the record.
        stream >> code >> action >> text;
        if (code != 5)
            stream >> path;
        // Fields are joined by "|", so an empty text shows up as two bars, as in
        // "7|replaceImg||/x/result.jpg". Passing the last three values in one arg() call keeps a
        // percent sign in a path from being taken as a placeholder.
        records << QStringLiteral("%1|%2|%3|%4").arg(code).arg(action, text, path);
        return true;
    }
    QStringList records;
};

class FakePictureWindow : public IPictureReplaceHost
{
public:
    IFramework *framework() override { return fw; }
    IKvPage *currentPage() override { return page; }
    CKVRootObject *selectedObject() override { return selected; }
    QString selectedObjectIds() override { return ids; }
    // An unknown id gives a null pointer, which is how the tests with "99" and "404" reach the
    // missing-object case.
    CKVRootObject *findObjectById(const QString &id) override { return objects.value(id); }
    QString chooseOpenFile(const QString &, const QString &filter) override
    {
        filters << filter;
        return chosen;
    }
    void addImageFileFilters(QString &filter) override { filter += QStringLiteral(";;PNG (*.png)"); }
    QString temporaryFolder() override { return tmp; }
    bool renderEps(const QString &path, QImage &picture) override
    {
        rendered << path;
        // A known size, 30 x 20, that sources() later finds again in the file the controller
        // saves.
        picture = QImage(30, 20, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        return epsRenders;
    }
    void replaceAnimatedCostume(CKVRootObject *, const QString &path) override { costumes << path; }
    QString onlineProcessKind() override { return kind; }
    void setOnlineProcessKind(const QString &value) override { kind = value; }
    QVariant onlineProcessValue(const QString &key) override { return record.value(key); }
    void setOnlineProcessValue(const QString &key, const QVariant &value) override { record.insert(key, value); }
    void notifyObjectPosition(CKVRootObject *) override { ++positions; }
    void showFullWindowDialog(const QString &qmlName, const QString &pageData) override
    {
        // Name and page data are joined with "?" so that one string can be compared for both.
        dialogs << qmlName + QLatin1Char('?') + pageData;
    }
    int showMsgBox(const QString &, const QString &text, int, int) override
    {
        boxes << text;
        return 0;
    }
    QImage maskSetupImage() override { return shape; }

    IFramework *fw = nullptr;
    IKvPage *page = nullptr;
    CKVRootObject *selected = nullptr;
    QString ids;
    // The pointers are borrowed; several tests put objects from their own stack frame in here.
    QHash<QString, CKVRootObject *> objects;
    QString chosen;
    QString tmp;
    bool epsRenders = true;
    QString kind;
    QVariantMap record;
    QImage shape;
    QStringList filters, rendered, costumes, dialogs, boxes;
    int positions = 0;
};

// QImage leaves new pixels uninitialised, so the fill is what makes the colour checks reliable.
QImage filled(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestPictureReplaceController : public ObjectPageSuite
{
    Q_OBJECT

private slots:
    // The factory is handed to the framework so that createImageObject() can build real pictures.
    // It is a member because it must last until stopFramework().
    void initTestCase() { startFramework(&m_factory); }
    void cleanupTestCase() { stopFramework(); }

    void init()
    {
        m_temp = std::make_unique<vmctest::TempFolder>();
        m_window = std::make_unique<FakePictureWindow>();
        m_window->fw = m_framework;
        // The trailing slash is part of the value: file names are appended to it directly, as in
        // tmp + "drawing.png".
        m_window->tmp = m_temp->path() + QStringLiteral("/tmp/");
        QDir().mkpath(m_window->tmp);
        m_window->page = openDocument();
        m_controller = std::make_unique<CPictureReplaceController>(m_window.get());
        // The undo stack is one shared instance, so steps left by opening the document or by an
        // earlier test would upset the count.
        CUndoRedo::GetInstance()->clear();
    }

    void cleanup()
    {
        m_controller.reset();
        m_window.reset();
        // Emptied while the page still exists, so that no undo step outlives the objects it works
        // on.
        CUndoRedo::GetInstance()->clear();
        closeDocument();
        m_temp.reset();
    }

    // A turned, moved and sized picture takes a larger PNG's pixels in one
    // undo step and keeps where it stands; undo brings the old pixels back.
    void replacementKeepsPlaceWithOneUndo()
    {
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, filled(40, 30, Qt::red), -1, true);
        QVERIFY(obj);
        QVERIFY(m_window->page->addObject(obj, QPointF(50, 60), true, true));
        // Size and rotation are set away from their defaults, so a replacement that reset either
        // of them would be noticed.
        obj->setSize(QSizeF(80, 60), false, true);
        obj->rotateObj(30, true);
        // Drops the undo steps made by the preparation; the count of 1 below then belongs to the
        // replacement alone.
        CUndoRedo::GetInstance()->clear();
        const QPointF pos = obj->getPos();
        const QSizeF size = obj->getSize();
        const double turn = obj->getRotate();
        const QString png = m_temp->path() + QStringLiteral("/larger.png");
        // At 200 x 150 the file differs from both the 40 x 30 pixels and the 80 x 60 object. If
        // the object took its size from the file, the size check would fail.
        QVERIFY(filled(200, 150, Qt::green).save(png));
        m_window->selected = obj;
        m_window->chosen = png;
        m_controller->onReplaceImage();
        QCOMPARE(m_window->filters.size(), 1);
        QVERIFY(m_window->filters.first().contains(QStringLiteral("*.eps")));
        QCOMPARE(obj->getPos(), pos);
        QCOMPARE(obj->getSize(), size);
        QCOMPARE(obj->getRotate(), turn);
        QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
        // Reads the object's source pixels, so the green shows that the content was exchanged and
        // not just the display.
        QCOMPARE(QColor(obj->getImageByName(QStringLiteral("original_no_property")).pixel(5, 5)), QColor(Qt::green));
        // The window is told about the position once, although the object has not moved.
        QCOMPARE(m_window->positions, 1);
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(QColor(obj->getImageByName(QStringLiteral("original_no_property")).pixel(5, 5)), QColor(Qt::red));
    }

    void sources_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("named");
        QTest::newRow("a picture: itself") << "photo.png" << QByteArray("png") << "photo.png";
        // The rendered picture takes the base name of the source: drawing.eps becomes
        // tmp/drawing.png. The third column is relative to the test's temporary folder, and an
        // empty one means that nothing is applied.
        QTest::newRow("EPS: rendered into tmp") << "drawing.eps" << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n")
                                                << "tmp/drawing.png";
        // The content begins with the PSD signature but has no valid header after it, so decoding
        // fails and no record may be sent.
        QTest::newRow("undecodable PSD: nothing") << "broken.psd" << QByteArray("8BPS garbage") << "";
        QTest::newRow("damaged native file: nothing") << "project.qvd" << QByteArray("PK garbage") << "";
    }

    // What the replacement record names for each kind of source; a source
    // that gives no picture sends no record and the object keeps its picture.
    void sources()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, named);
        const QString path = m_temp->write(name, content);
        RecordingPicture picture;
        // Code and action are passed through untouched: 110 and "replaceImg" come back as the
        // first two fields of the record.
        m_controller->replaceImageContent(&picture, path, 110, QStringLiteral("replaceImg"));
        if (named.isEmpty()) {
            QVERIFY(picture.records.isEmpty());
            // Ends the row here, since a failed source has no record to compare.
            return;
        }
        QCOMPARE(picture.records, QStringList{QStringLiteral("110|replaceImg||") + m_temp->path() + QLatin1Char('/') + named});
        // The file must really be on disk in the size the fake renderer produced, which shows that
        // the controller saved the picture before naming it.
        if (name.endsWith(QLatin1String(".eps")))
            QCOMPARE(QImage(m_window->tmp + QStringLiteral("drawing.png")).size(), QSize(30, 20));
    }

    // A PSD gives its composite.
    void psdComposite()
    {
        // A PSD that can be decoded is saved as a PNG in tmp under its base name, and the record
        // names that file instead of the PSD.
        const QString psd = QStringLiteral(VMC_TEST_DATA_DIR) + QStringLiteral("/recent/plain.psd");
        RecordingPicture picture;
        m_controller->replaceImageContent(&picture, psd, 110, QStringLiteral("replaceImg"));
        QCOMPARE(picture.records, QStringList{QStringLiteral("110|replaceImg||") + m_window->tmp + QStringLiteral("plain.png")});
        QVERIFY(!QImage(m_window->tmp + QStringLiteral("plain.png")).isNull());
    }

    // A native project gives its preview, from a folder of this call's own: a
    // stale preview of the same name in tmp/ is never applied, and a project
    // without a preview applies nothing.
    void nativeProjectPreview()
    {
        // The stale file is 4 x 4 and black while the real preview is 12 x 9, so the size alone
        // tells which of them was applied.
        QVERIFY(filled(4, 4, Qt::black).save(m_window->tmp + QStringLiteral("preview_01.jpg")));
        const QString without = m_temp->path() + QStringLiteral("/empty.qvd");
        const QString with = m_temp->path() + QStringLiteral("/shown.qvt");
        const QString source = m_temp->path() + QStringLiteral("/preview_01.jpg");
        QVERIFY(filled(12, 9, Qt::white).save(source));
        const QString other = m_temp->write(QStringLiteral("document.json"), "{}");
        // Needs the zip program: when it cannot be started, execute() returns a negative value and
        // the check fails. The option -j stores the files without their folders, which puts them
        // at the root of the archive.
        QVERIFY(QProcess::execute(QStringLiteral("zip"), {QStringLiteral("-jq"), without, other}) == 0);
        QVERIFY(QProcess::execute(QStringLiteral("zip"), {QStringLiteral("-jq"), with, other, source}) == 0);

        RecordingPicture picture;
        m_controller->replaceImageContent(&picture, without, 7, QStringLiteral("replaceImg"));
        // The stale preview lies ready in tmp, yet a project without one of its own must send
        // nothing.
        QVERIFY(picture.records.isEmpty());
        m_controller->replaceImageContent(&picture, with, 7, QStringLiteral("replaceImg"));
        QCOMPARE(picture.records.size(), 1);
        // Takes everything from the fourth field on, which is the path.
        const QString applied = picture.records.first().section(QLatin1Char('|'), 3);
        // The folder name starts with "replace-" inside tmp, so the preview is unpacked apart from
        // files that are already there.
        QVERIFY(applied.startsWith(m_window->tmp + QStringLiteral("replace-")));
        QVERIFY(applied.endsWith(QStringLiteral("/preview_01.jpg")));
        QCOMPARE(QImage(applied).size(), QSize(12, 9));
    }

    // Several objects named by their keys are replaced in one undo group; the
    // mask, frame and matting kinds go to their one object.
    void downloadResults()
    {
        RecordingPicture a, b;
        m_window->objects = {{QStringLiteral("11"), &a}, {QStringLiteral("12"), &b}};
        const QString png = m_temp->write(QStringLiteral("m.png"), "x");
        // The id 99 belongs to no object. It is skipped, and the other two are still replaced.
        m_controller->onDownloadResult(png, QStringLiteral("11,12,99"), QStringLiteral("replaceImg"));
        QCOMPARE(a.records, QStringList{QStringLiteral("7|replaceImg||") + png});
        QCOMPARE(b.records, a.records);
        m_controller->onDownloadResult(png, QStringLiteral("12"), QStringLiteral("frame"));
        // A frame goes out with code 6, a picture replacement with code 7.
        QCOMPARE(b.records.last(), QStringLiteral("6|frame||") + png);
        m_controller->onDownloadResult(png, QStringLiteral("404"), QStringLiteral("frame"));
        m_controller->onDownloadResult(png, QStringLiteral("12"), QStringLiteral("unknown"));
        // The unknown id and the unknown kind add nothing, so the count stays at 2: one
        // replacement and one frame.
        QCOMPARE(b.records.size(), 2);
    }

    // The selected pictures take the file; a result sent with a mask ("bMask")
    // takes the PNG beside it, and the mask keys are reset.
    void replaceSelectedPictures()
    {
        RecordingPicture a;
        m_window->objects = {{QStringLiteral("11"), &a}};
        m_controller->replaceObjectImage(QStringLiteral("/x/result.jpg"));
        QVERIFY(a.records.isEmpty()); // nothing selected
        // The ids come from the window as text; until now the string was empty, which counted as
        // nothing selected.
        m_window->ids = QStringLiteral("11");
        m_controller->replaceObjectImage(QStringLiteral("/x/result.jpg"));
        QCOMPARE(a.records, QStringList{QStringLiteral("7|replaceImg||/x/result.jpg")});
        m_window->record = {{QStringLiteral("bMask"), true}, {QStringLiteral("MaskFile"), QStringLiteral("/m.png")}};
        // Just the last suffix is exchanged: result.v2.jpg becomes result.v2.png and keeps the
        // ".v2".
        m_controller->replaceObjectImage(QStringLiteral("/x/result.v2.jpg"));
        QCOMPARE(a.records.last(), QStringLiteral("7|replaceImg||/x/result.v2.png"));
        // Both keys are cleared after use; otherwise the next result without a mask would also be
        // redirected to a PNG.
        QCOMPARE(m_window->record.value(QStringLiteral("bMask")), QVariant(false));
        QCOMPARE(m_window->record.value(QStringLiteral("MaskFile")), QVariant(QString()));
    }

    // The selected picture is exported as a JPEG the image tools read at the
    // document's 300 dpi, and its mask at the object's size; no picture
    // object selected: nothing.
    void selectionExport()
    {
        // With no object selected the answer is an empty map, not a map with empty paths.
        QVERIFY(m_controller->getSelectedImageObjectPath(true, true).isEmpty());
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, filled(40, 30, Qt::red), -1, true);
        QVERIFY(obj);
        QVERIFY(m_window->page->addObject(obj, QPointF(10, 10), false));
        // Selection is held in two places here, the real page and the fake window, and the test
        // sets both.
        m_window->page->selectObject(obj);
        m_window->selected = obj;
        // Set before the export, because the resolution written to the JPEG is expected to follow
        // the document.
        m_document->setDpi(300);
        const QVariantMap result = m_controller->getSelectedImageObjectPath(true, false);
        const QString path = result.value(QStringLiteral("image")).toString();
        QVERIFY(path.startsWith(m_window->tmp) && path.endsWith(QLatin1String("_o.jpg")));
        // Width and height are those of the 40 x 30 picture.
        QCOMPARE(result.value(QStringLiteral("iWidth")).toInt(), 40);
        QCOMPARE(result.value(QStringLiteral("iHeight")).toInt(), 30);
        // The resolution is read back by an outside program, so this test fails when ImageMagick
        // is not installed.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty(), "ImageMagick's identify");
        QProcess identify;
        identify.start(QStringLiteral("identify"), {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
                                                    QStringLiteral("-format"), QStringLiteral("%m %w %h %x"), path});
        QVERIFY(identify.waitForFinished(30000));
        const QString answer = QString::fromLatin1(identify.readAllStandardOutput()).trimmed();
        // Compares the beginning only, since the resolution may be followed by more text.
        QVERIFY2(answer.startsWith(QLatin1String("JPEG 40 30 300")), qPrintable(answer));
        // The mask key may be absent from the result; if it is there, the file must have the
        // object's size.
        if (result.contains(QStringLiteral("mask"))) {
            const QImage mask(result.value(QStringLiteral("mask")).toString());
            QCOMPARE(mask.size(), QSize(40, 30));
        }
        // A JPEG that could not be written is not named.
        m_window->tmp = m_temp->path() + QStringLiteral("/gone/");
        // The folder was not created, so saving fails. The result must then leave out the image
        // key rather than name a file that does not exist.
        QVERIFY(!m_controller->getSelectedImageObjectPath(false, true).contains(QStringLiteral("image")));
    }

    // The lists' "original-image.jpg" keeps the object's own picture (code
    // 18) and leaves the online kind alone; a matting result sets it.
    void maskAndFrameLists()
    {
        RecordingPicture picture;
        m_window->selected = &picture;
        // The object is filed under its own key, so it is found whether the controller goes by
        // selection or by id.
        m_window->objects = {{picture.getObjectKey(), &picture}};
        m_controller->applyMaskToObject(QStringLiteral("original-image.jpg"), true);
        m_controller->applyFrameToObject(QStringLiteral("original-image.jpg"));
        // The file name is not treated as a path: the last field holds the kind, "mask" or
        // "frame", and the action says which original to restore.
        QCOMPARE(picture.records, (QStringList{"18|original_mask||mask", "18|original_frame||frame"}));
        QVERIFY(m_window->kind.isEmpty());
        const QString png = m_temp->path() + QStringLiteral("/cut.png");
        QVERIFY(filled(3, 3, Qt::white).save(png));
        m_controller->applyMaskToObject(png, true);
        QCOMPARE(m_window->kind, QStringLiteral("online_cut_out"));
        QCOMPARE(picture.records.last(), QStringLiteral("106|matting|confirm|"));
        // With no object selected the two calls together bring up one message box and send no
        // further record.
        m_window->selected = nullptr;
        m_controller->applyMaskToObject(png, false);
        m_controller->doMaskSetup();
        QCOMPARE(m_window->boxes.size(), 1);
    }

    // A 2000 x 500 object works at half size: a mask of 800 x 400 asked at
    // (100, 50) lies 400 x 200 with its centre at (250, 125) of the shape's frame.
    void maskSetupOnALargeObject()
    {
        RecordingPicture picture;
        picture.setSize(QSizeF(2000, 500), false, false);
        m_window->selected = &picture;
        m_controller->doApplyMaskToObject(800, 400, 100, 50, 0, false, 0, false, QStringLiteral("preview"));
        QCOMPARE(m_window->boxes.size(), 1); // no shape chosen yet: "exception"
        // The shape has the working size, half of 2000 x 500.
        m_window->shape = filled(1000, 250, Qt::white);
        m_controller->doMaskSetup();
        // The dialog is given the object's full size, not the halved one.
        QCOMPARE(m_window->dialogs, QStringList{QStringLiteral("KvMaskSetupDlg.qml?imgWidth=2000&imgHeight=500")});
        // The mask record has a different layout: code, id and action are followed by an image and
        // a flag. The override reads it for any property number, and so relies on receiving
        // nothing else once it is selected.
        class MaskCatcher : public RecordingPicture
        {
        public:
            bool SetSpecialProperty(int, QDataStream &stream, bool final) override
            {
                qint32 code;
                QString id, action;
                stream >> code >> id >> action >> mask >> negative;
                finals << final;
                return true;
            }
            QImage mask;
            // Starts as true so that the later check for false proves the flag was read from the
            // stream.
            bool negative = true;
            QList<bool> finals;
        } catcher;
        catcher.setSize(QSizeF(2000, 500), false, false);
        m_window->selected = &catcher;
        m_controller->doApplyMaskToObject(800, 400, 100, 50, 0, false, 0, false, QStringLiteral("confirm"));
        // One entry with the value true: confirming sends a single record, and sends it as final.
        QCOMPARE(catcher.finals, QList<bool>{true});
        // The mask image spans the whole working frame, not just the area of the shape.
        QCOMPARE(catcher.mask.size(), QSize(1000, 250));
        QVERIFY(!catcher.negative);
        // Finds the bounding box of the bright pixels by uniting 1 x 1 rectangles; a null QRect
        // adds nothing to the union. Indexing the scan line by x takes one byte per pixel, so the
        // mask has to be an 8-bit image.
        const QRect lit = [&] {
            QRect r;
            for (int y = 0; y < catcher.mask.height(); ++y)
                for (int x = 0; x < catcher.mask.width(); ++x)
                    if (catcher.mask.constScanLine(y)[x] > 128)
                        r |= QRect(x, y, 1, 1);
            return r;
        }();
        // All values are halved: position (100, 50) becomes (50, 25) and size 800 x 400 becomes
        // 400 x 200.
        QCOMPARE(lit, QRect(50, 25, 400, 200));
        // QRect::center() works on whole pixels: x from 50 to 449 gives 249 and y from 25 to 224
        // gives 124. Adding (1, 1) leads to the expected centre (250, 125).
        QCOMPARE(lit.center() + QPoint(1, 1), QPoint(250, 125));
    }

private:
    PictureFactory m_factory;
    std::unique_ptr<vmctest::TempFolder> m_temp;
    std::unique_ptr<FakePictureWindow> m_window;
    std::unique_ptr<CPictureReplaceController> m_controller;
};

VMC_TEST_CLASS(TestPictureReplaceController)
#include "tst_picturereplacecontroller.moc"
