// Placing a finished material download: what each class and operation does
// with the file, the drag-open flag, and what the pages are told.

#include "TestMain.h"

#include "web/MaterialPlacementController.h"
#include "web/MaterialPlacementHost.h"


#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

namespace {

// QVariantMap keeps its keys sorted, so the compact JSON has one fixed form whatever order the
// controller filled the map in. Expected strings must therefore list keys alphabetically, as in
// docBgColor, docHeight, docRatio, docWidth.
QString mapText(const QVariantMap &map)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(map).toJson(QJsonDocument::Compact));
}

// Writes down each call of the controller as one line.
class RecordingHost : public IMaterialPlacementHost
{
public:
    // Asking for the flag leaves no line, and neither do stampRecord() and selectedObjectKey().
    // The expected lists hold what the controller did, not what it looked up.
    bool isDragOpen() override { return dragOpen; }
    // Changes the field as well as noting the call, so a second download on the same host sees the
    // new value. Tests that preset the state assign dragOpen directly, which adds no line.
    void setDragOpen(bool open) override
    {
        dragOpen = open;
        calls << QStringLiteral("dragOpen %1").arg(open);
    }
    void openAsDocument(const QString &file, const QString &baseName) override
    {
        // Both values go in with one arg() call, so a percent sign inside a path is not taken for
        // a placeholder. An empty base name still leaves the space before it: "open f.png ".
        calls << QStringLiteral("open %1 %2").arg(file, baseName);
    }
    void closeNewImageDialog() override { calls << QStringLiteral("closeNewImage"); }
    void loadImage(const QString &file, const QString &objectType, const QString &baseName) override
    {
        calls << QStringLiteral("load %1 %2 %3").arg(file, objectType, baseName);
    }
    void replaceObjectImage(const QString &file) override { calls << QStringLiteral("replace ") + file; }
    void setFillProperty(bool isPage, int fillType, const QVariantMap &params) override
    {
        // The flag prints as 1 or 0. The JSON goes in last, so nothing inside it can be replaced
        // by a later arg().
        calls << QStringLiteral("fill %1 %2 %3").arg(isPage).arg(fillType).arg(mapText(params));
    }
    void applyMaskToObject(const QString &file) override { calls << QStringLiteral("mask ") + file; }
    void storeShapeFill(const QString &fillJson, int alpha) override
    {
        calls << QStringLiteral("shapeFill %1 %2").arg(fillJson).arg(alpha);
    }
    void notifyVectorShapeFill(int type, const QVariantMap &params) override
    {
        calls << QStringLiteral("vectorFill %1 %2").arg(type).arg(mapText(params));
    }
    // Returns whatever record the test put into the field; an empty map stands for a user without
    // stored stamp values.
    QVariantMap stampRecord() override { return stamp; }
    void selectArtPenImage(const QString &file, double scale, int opacity) override
    {
        // The scale is a double in its shortest form: 0.5 prints as "0.5" and zero as plain "0",
        // which is what the stamp rows compare with.
        calls << QStringLiteral("stamp %1 %2 %3").arg(file).arg(scale).arg(opacity);
    }
    void createArtPenImages(const QString &file, const QString &baseName) override
    {
        calls << QStringLiteral("artPen %1 %2").arg(file, baseName);
    }
    void newDocument(const QVariantMap &docInfo) override { calls << QStringLiteral("new ") + mapText(docInfo); }
    // An empty key means that nothing is selected, the default for a new host.
    QString selectedObjectKey() override { return selected; }
    void saveOriginalImageData(const QString &kind) override { calls << QStringLiteral("original ") + kind; }
    void applyDownload(const QString &file, const QString &objectIds, const QString &type) override
    {
        calls << QStringLiteral("download %1 %2 %3").arg(file, objectIds, type);
    }
    void updateMaterialItem(const QString &strId) override { calls << QStringLiteral("item ") + strId; }
    void notifyCanvasSetting(const QString &opType, const QString &opValue) override
    {
        calls << QStringLiteral("canvas %1 %2").arg(opType, opValue);
    }
    void notifyPsdStyleTextureChanged(const QString &opType, const QString &file) override
    {
        calls << QStringLiteral("style %1 %2").arg(opType, file);
    }
    void showDownloadFailed() override { calls << QStringLiteral("failedBox"); }

    bool dragOpen = false;
    QVariantMap stamp;
    QString selected;
    QStringList calls;
};

// The exact text mapText() gives for a map whose single entry is the image file, so it can be
// pasted behind the fill type in the expected lines.
const char kImageFill[] = "{\"image\":\"f.png\"}";

} // namespace

// Each slot with a matching _data slot runs once per row, and each run builds its own host and
// controller, so no flag or call list carries over from one row to the next.
class TestMaterialPlacement : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a class, an operation and the drag-open flag with the complete, ordered list
    // of host calls. A changed order in the controller breaks a row just as a missing call does.
    void dispatch_data()
    {
        QTest::addColumn<QString>("classType");
        QTest::addColumn<QString>("opType");
        QTest::addColumn<bool>("dragOpen");
        QTest::addColumn<QStringList>("calls");

        // The first placeholder stays open for the page flag: fill4.arg(1) becomes "fill 1 4
        // {...}", a page fill, and fill4.arg(0) an object fill. Backgrounds use fill type 4 and
        // textures 3.
        const QString fill4 = QStringLiteral("fill %1 4 ") + QLatin1String(kImageFill);
        const QString fill3 = QStringLiteral("fill %1 3 ") + QLatin1String(kImageFill);
        // A template opens with an empty base name although the download carries "Cat", hence the
        // trailing space. The flag is set here but no "dragOpen 0" follows: templates do not use
        // it up.
        QTest::newRow("template") << "Recommend" << "" << true
                                  << QStringList{"closeNewImage", "open f.png "};
        QTest::newRow("sticker") << "sticker" << "add" << false << QStringList{"load f.png sticker Cat"};
        // The order counts: the file is opened first and the flag is cleared after it.
        QTest::newRow("sticker, drag-open") << "sticker" << "add" << true
                                            << QStringList{"open f.png Cat", "dragOpen 0"};
        // A background becomes an ordinary picture object: the type passed on is "image", not the
        // class name as for stickers and frames.
        QTest::newRow("background add") << "background" << "add" << false << QStringList{"load f.png image Cat"};
        QTest::newRow("background add, drag-open") << "background" << "add" << true
                                                   << QStringList{"open f.png Cat", "dragOpen 0"};
        // The flag is set on purpose: replacing a picture neither opens a document nor clears the
        // flag, so it stays for a later download.
        QTest::newRow("background replace") << "background" << "replace" << true << QStringList{"replace f.png"};
        // Here the page flag is 1, while bucketfill below sends the same fill with 0. That flag is
        // all that separates filling the page from filling an object.
        QTest::newRow("background canvasfill") << "background" << "canvasfill" << false << QStringList{fill4.arg(1)};
        QTest::newRow("background puzzleFill") << "background" << "puzzleFill" << false
                                               << QStringList{"canvas bgFillTexture f.png"};
        QTest::newRow("background bucketfill") << "background" << "bucketfill" << false << QStringList{fill4.arg(0)};
        // For the style operations the operation name itself is handed on as the first argument,
        // so its spelling has to reach the host unchanged.
        QTest::newRow("background strokeColor") << "background" << "strokeColor" << false
                                                << QStringList{"style strokeColor f.png"};
        QTest::newRow("background patternOverlay") << "background" << "patternOverlay" << false
                                                   << QStringList{"style patternOverlay f.png"};
        QTest::newRow("background patternAdjustlayer") << "background" << "patternAdjustlayer" << false
                                                       << QStringList{"style patternAdjustlayer f.png"};
        // The same operation is a style change for the texture class further down. For a
        // background it falls through to the object fill, as an unknown operation does in the next
        // row.
        QTest::newRow("background textureOverlay is a fill") << "background" << "textureOverlay" << false
                                                             << QStringList{fill4.arg(0)};
        QTest::newRow("background other") << "background" << "whatever" << false << QStringList{fill4.arg(0)};
        // Two steps from one set of parameters: the fill is stored as JSON text with alpha 1, then
        // announced as a map. Backgrounds add index 4 and sub-index 1 and use type 37; textures
        // add 3 and 0 and use type 36.
        QTest::newRow("background signfill")
            << "background" << "signfill" << false
            << QStringList{"shapeFill {\"image\":\"f.png\",\"mFillIndex\":4,\"subFillIndex\":1} 1",
                           "vectorFill 37 {\"image\":\"f.png\",\"mFillIndex\":4,\"subFillIndex\":1}"};
        QTest::newRow("magic") << "magic" << "add" << false << QStringList{"artPen f.png Cat"};
        // The brush images need a document to go into, so an empty 1280 x 720 one is made first.
        // The flag is cleared last, after the images are created.
        QTest::newRow("magic, drag-open")
            << "magic" << "add" << true
            << QStringList{"new {\"docBgColor\":\"white\",\"docHeight\":720,\"docRatio\":300,\"docWidth\":1280}",
                           "artPen f.png Cat", "dragOpen 0"};
        QTest::newRow("frame") << "frame" << "add" << false << QStringList{"load f.png frame Cat"};
        QTest::newRow("frame, drag-open") << "frame" << "add" << true << QStringList{"open f.png Cat", "dragOpen 0"};
        // For a texture, "Cat" arrives as the second argument and the third is empty, which gives
        // the trailing space. With the flag set there is still no open and no clearing.
        QTest::newRow("texture add ignores the flag") << "texture" << "add" << true << QStringList{"load f.png Cat "};
        QTest::newRow("texture replace") << "texture" << "replace" << false << QStringList{"replace f.png"};
        QTest::newRow("texture canvasfill") << "texture" << "canvasfill" << false << QStringList{fill3.arg(1)};
        QTest::newRow("texture puzzleFill") << "texture" << "puzzleFill" << false
                                            << QStringList{"canvas bgFillTexture f.png"};
        QTest::newRow("texture bucketfill") << "texture" << "bucketfill" << false << QStringList{fill3.arg(0)};
        QTest::newRow("texture textureOverlay") << "texture" << "textureOverlay" << false
                                                << QStringList{"style textureOverlay f.png"};
        QTest::newRow("texture textureAdjustlayer") << "texture" << "textureAdjustlayer" << false
                                                    << QStringList{"style textureAdjustlayer f.png"};
        QTest::newRow("texture strokeColor") << "texture" << "strokeColor" << false
                                             << QStringList{"style strokeColor f.png"};
        QTest::newRow("texture signfill")
            << "texture" << "signfill" << false
            << QStringList{"shapeFill {\"image\":\"f.png\",\"mFillIndex\":3,\"subFillIndex\":0} 1",
                           "vectorFill 36 {\"image\":\"f.png\",\"mFillIndex\":3,\"subFillIndex\":0}"};
        // A mask goes straight to the object, even with the flag set, and leaves the flag as it
        // is.
        QTest::newRow("mask") << "mask" << "add" << true << QStringList{"mask f.png"};
        QTest::newRow("animation") << "animation" << "add" << false << QStringList{"load f.png animation Cat"};
        QTest::newRow("animation, drag-open") << "animation" << "add" << true
                                              << QStringList{"open f.png Cat", "dragOpen 0"};
        // An empty list means no host call whatsoever. dispatch() still expects both signals for
        // such a row, so the pages hear of downloads that are not placed anywhere.
        QTest::newRow("sound effect") << "Sound effect" << "add" << true << QStringList{};
        QTest::newRow("sprites ignore the flag") << "Sprites" << "add" << true << QStringList{"load f.png Sprites Cat"};
        // "sticker" in lower case is the known class. With a capital letter it is treated like the
        // unknown class in the next row.
        QTest::newRow("class compared by case") << "Sticker" << "add" << false << QStringList{};
        QTest::newRow("unknown class") << "vectorgraph" << "add" << false << QStringList{};
    }

    void dispatch()
    {
        QFETCH(QString, classType);
        QFETCH(QString, opType);
        QFETCH(bool, dragOpen);
        QFETCH(QStringList, calls);

        RecordingHost host;
        host.dragOpen = dragOpen;
        // The controller is handed a pointer to the host. Being declared after it, it is destroyed
        // first, so the pointer holds for its whole life.
        CMaterialPlacementController placement(&host);
        // Both spies must exist before the call, since a spy records nothing emitted before it was
        // attached.
        QSignalSpy told(&placement, &CMaterialPlacementController::notifyMaterialDownload);
        QSignalSpy finished(&placement, &CMaterialPlacementController::meMaterialDownloadFinished);
        placement.onNotifyMaterialDownloadFinished(classType, QStringLiteral("m1"), QStringLiteral("f.png"), opType,
                                                   QStringLiteral("Cat"), true);
        // Compares the whole list, so an extra, missing or swapped call fails the row.
        QCOMPARE(host.calls, calls);
        QCOMPARE(told.size(), 1);
        // The call passes true for success, but the signal carries the opposite sense: false here
        // means that the download did not fail.
        QCOMPARE(told.at(0), (QList<QVariant>{classType, "m1", false}));
        QCOMPARE(finished.size(), 1);
        // This signal has its own order: class, id, file, operation, failure flag, base name. The
        // flag sits at index 4, which failedDownloads() relies on.
        QCOMPARE(finished.at(0), (QList<QVariant>{classType, "m1", "f.png", opType, false, "Cat"}));
    }

    // A sticker dropped with the flag set opens as a document and clears
    // it: the next one goes into the current document.
    void theFlagServesOneDownload()
    {
        RecordingHost host;
        host.dragOpen = true;
        CMaterialPlacementController placement(&host);
        // Both rounds use the same host and controller, so the flag cleared by the first is what
        // the second one reads.
        for (int i = 0; i < 2; ++i)
            placement.onNotifyMaterialDownloadFinished(QStringLiteral("sticker"), QStringLiteral("m1"),
                                                       QStringLiteral("f.png"), QStringLiteral("add"), QString(), true);
        // Round one finds the flag true, opens the file and clears it; round two finds it false
        // and loads. "dragOpen 0" appears once because the plain load does not touch the flag. The
        // trailing spaces come from the empty base name.
        QCOMPARE(host.calls, (QStringList{"open f.png ", "dragOpen 0", "load f.png sticker "}));
    }

    // A failed download places nothing; the pages get the failure flag and
    // only a template shows the box.
    void failedDownloads_data()
    {
        QTest::addColumn<QString>("classType");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("template") << "Recommend" << QStringList{"failedBox"};
        QTest::newRow("sticker") << "sticker" << QStringList{};
        QTest::newRow("mask") << "mask" << QStringList{};
    }

    void failedDownloads()
    {
        QFETCH(QString, classType);
        QFETCH(QStringList, calls);
        RecordingHost host;
        // Set beforehand so the check below can show that a failed download does not use the flag
        // up: it still waits for one that succeeds.
        host.dragOpen = true;
        CMaterialPlacementController placement(&host);
        QSignalSpy told(&placement, &CMaterialPlacementController::notifyMaterialDownload);
        QSignalSpy finished(&placement, &CMaterialPlacementController::meMaterialDownloadFinished);
        placement.onNotifyMaterialDownloadFinished(classType, QStringLiteral("m2"), QString(), QStringLiteral("add"),
                                                   QString(), false);
        QCOMPARE(host.calls, calls);
        QVERIFY(host.dragOpen);
        QCOMPARE(told.size(), 1);
        // Success was passed as false, so the failure flag reads true, the reverse of dispatch().
        QCOMPARE(told.at(0), (QList<QVariant>{classType, "m2", true}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(4).toBool(), true);
    }

    // The stamp takes its size and opacity from the user's stamp record; a
    // missing value reads as 0.
    void stamp_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QString>("call");
        // The ratio is stored in percent and passed on as a factor, 50 giving 0.5, while the
        // opacity goes through as it is.
        QTest::newRow("both") << QVariantMap{{"stamp_ratio", 50}, {"stamp_opacity", 80}} << "stamp f.png 0.5 80";
        QTest::newRow("none") << QVariantMap{} << "stamp f.png 0 0";
        // The record may hold its numbers as text: "70" still reads as 70.
        QTest::newRow("opacity only") << QVariantMap{{"stamp_opacity", "70"}} << "stamp f.png 0 70";
    }

    void stamp()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QString, call);
        RecordingHost host;
        // With "add" this class would now make a new document and clear the flag. The single
        // expected call shows that "stamp" does neither.
        host.dragOpen = true;
        host.stamp = record;
        CMaterialPlacementController placement(&host);
        placement.onNotifyMaterialDownloadFinished(QStringLiteral("magic"), QStringLiteral("m1"), QStringLiteral("f.png"),
                                                   QStringLiteral("stamp"), QString(), true);
        QCOMPARE(host.calls, QStringList{call});
    }

    // An object frame goes onto the selected object by its key; the frame
    // list's "original-image.jpg" takes the frame off; with nothing selected
    // nothing happens.
    void objectFrame_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("frame") << "42" << "/data/frame/f.png" << QStringList{"download /data/frame/f.png 42 frame"};
        QTest::newRow("original") << "42" << "original-image.jpg" << QStringList{"original frame"};
        // The file name decides, not the whole path, so the marker works with or without a folder
        // in front of it.
        QTest::newRow("original in a folder") << "42" << "/data/frame/original-image.jpg"
                                              << QStringList{"original frame"};
        QTest::newRow("nothing selected") << "" << "/data/frame/f.png" << QStringList{};
    }

    void objectFrame()
    {
        QFETCH(QString, selected);
        QFETCH(QString, file);
        QFETCH(QStringList, calls);
        RecordingHost host;
        host.selected = selected;
        CMaterialPlacementController placement(&host);
        // The same class with "add" would load the frame as an object of its own; the
        // "objectframe" operation sends it to the selected object instead.
        placement.onNotifyMaterialDownloadFinished(QStringLiteral("frame"), QStringLiteral("m1"), file,
                                                   QStringLiteral("objectframe"), QString(), true);
        QCOMPARE(host.calls, calls);
    }

    // The window's download results: the item learns of its file first;
    // list thumbnails are only announced; the picture kinds go onto their
    // objects (a comma list for replaced pictures) and other kinds reach the
    // same road, which leaves them alone.
    void downloadResults_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("objectIds");
        QTest::addColumn<QString>("strId");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("announced");
        // The five kinds share one outcome: the item is updated and the thumbnail announced. The
        // object id "7" is given on purpose, to show that it causes no placement.
        for (const char *kind : {"online_photo", "online_image_json", "online_texture_json", "puzzle_smart",
                                 "puzzle_creative"})
            QTest::newRow(kind) << kind << "7" << "p1" << QStringList{"item p1"} << true;
        // An empty item id skips the item update, but the announcement still goes out with that
        // empty id.
        QTest::newRow("thumbnail without an item") << "online_photo" << "" << "" << QStringList{} << true;
        QTest::newRow("mask") << "mask" << "7" << "m1" << QStringList{"item m1", "download /d/f.png 7 mask"} << false;
        // The id list is passed on whole; the controller does not split it, so the host receives
        // "7,8" in one call.
        QTest::newRow("replaced pictures") << "replaceImg" << "7,8" << ""
                                           << QStringList{"download /d/f.png 7,8 replaceImg"} << false;
        // A downloaded installer is never run and never reaches an object.
        QTest::newRow("update installer") << "upgrade" << "" << "u1" << QStringList{"item u1"} << false;
    }

    void downloadResults()
    {
        QFETCH(QString, type);
        QFETCH(QString, objectIds);
        QFETCH(QString, strId);
        QFETCH(QStringList, calls);
        QFETCH(bool, announced);
        RecordingHost host;
        CMaterialPlacementController placement(&host);
        QSignalSpy thumbnails(&placement, &CMaterialPlacementController::smallImageDownloaded);
        placement.onDownloadResult(QStringLiteral("/d/f.png"), objectIds, type, strId);
        QCOMPARE(host.calls, calls);
        // Checked before first() is used below: a failed comparison leaves the slot, so an empty
        // spy is not read.
        QCOMPARE(thumbnails.count(), announced ? 1 : 0);
        if (announced)
            QCOMPARE(thumbnails.first(), (QVariantList{strId, type}));
    }
};

// The class is declared in a .cpp file, so its moc file has to be included here, after the
// declaration.
VMC_TEST_CLASS(TestMaterialPlacement)
#include "tst_materialplacement.moc"
