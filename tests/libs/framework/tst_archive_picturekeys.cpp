// Keys worked out ahead and the image store's parallel encoding.

#include "TestMain.h"

#include "archive/ArchiveImage.h"
#include "archive/ArchiveResourceStore.h"

#include "framework/DocumentPictures.h"
#include "framework/JsonUtil.h"

#include <QtTest>

namespace picturekeys {

// Opaque test picture whose pixels depend on the seed: pixel (0, 0) is (3, 3, 3) for seed 3. Seeds
// from 0 to 255 give different blue values, hence different pictures.
QImage gradient(int w, int h, int seed)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba((x * 7 + seed) & 0xFF, (y * 5 + seed) & 0xFF, seed & 0xFF, 255));
    return image;
}

} // namespace picturekeys

using namespace picturekeys;

class TestArchivePictureKeys : public QObject
{
    Q_OBJECT

private slots:
    void prefetchedKeysMatchAndFollowChanges();
    void storeKeepsGivenPngBytes();
    void pendingPicturesEncodeInParallel();
};

void TestArchivePictureKeys::prefetchedKeysMatchAndFollowChanges()
{
    QImage image = gradient(40, 30, 3);
    ImageKeys::prefetch(image);
    const QString key = ImageKeys::key(image);
    QCOMPARE(key, GetJsonUtil()->getImageKey(image));
    // Asked again: answered from what was worked out, no second hash.
    const qint64 hashed = ImageKeys::hashCount();
    // The copy shares its pixels with the original, so it must get the same key without raising
    // the hash count.
    QCOMPARE(ImageKeys::key(QImage(image)), key);
    QCOMPARE(ImageKeys::hashCount(), hashed);
    // Pixels written to are keyed afresh.
    image.setPixel(0, 0, qRgba(1, 2, 3, 255));
    QCOMPARE(ImageKeys::key(image), GetJsonUtil()->getImageKey(image));
    // Pixel (0, 0) went from (3, 3, 3) to (1, 2, 3), so the key from before the write must no
    // longer be returned.
    QVERIFY(ImageKeys::key(image) != key);
    QVERIFY(ImageKeys::key(QImage()).isEmpty());
}

void TestArchivePictureKeys::storeKeepsGivenPngBytes()
{
    CArchiveResourceStore store;
    const QImage image = gradient(16, 16, 9);
    const QByteArray png = CArchiveImage::png(image);
    // Read after the PNG was made above, so only encoding done by the store could change it.
    const qint64 encoded = CArchiveResourceStore::encodeCount();
    const QString key = store.addImageWithPng(image, png);
    QCOMPARE(key, GetJsonUtil()->getImageKey(image));
    QCOMPARE(store.png(key), png);
    QCOMPARE(CArchiveResourceStore::encodeCount(), encoded);
    QSize size;
    bool isPng = false;
    QVERIFY(store.header(key, size, isPng));
    QCOMPARE(size, image.size());
    QVERIFY(isPng);
    // Bytes that are not PNG are not kept: the pixels are encoded instead.
    const QImage other = gradient(16, 16, 10);
    // Seed 10 instead of 9 makes a new picture, so the first entry can't answer for it.
    const QString otherKey = store.addImageWithPng(other, QByteArray("not a picture"));
    QCOMPARE(otherKey, GetJsonUtil()->getImageKey(other));
    QImage atHand;
    QVERIFY(store.imageAtHand(otherKey, atHand));
    QCOMPARE(atHand, other);
}

void TestArchivePictureKeys::pendingPicturesEncodeInParallel()
{
    CArchiveResourceStore store;
    QList<QImage> images;
    QStringList keys;
    for (int i = 0; i < 12; ++i) {
        images.append(gradient(24, 12, i));
        keys.append(store.addImage(images.last()));
    }
    // The counter is static and shared by all stores, so the test compares a difference, not the
    // total.
    const qint64 encoded = CArchiveResourceStore::encodeCount();
    store.encodePending();
    // Twelve different pictures were added, so exactly twelve encodes are expected from this call.
    QCOMPARE(CArchiveResourceStore::encodeCount() - encoded, qint64(images.size()));
    for (int i = 0; i < images.size(); ++i) {
        QImage decoded;
        QCOMPARE(store.image(keys.at(i), decoded), ArchiveError::None);
        // QImage equality takes the pixel format into account, so the decoded picture is brought
        // back to the format of the source first.
        QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32), images.at(i));
    }
}

VMC_TEST_CLASS(TestArchivePictureKeys)
#include "tst_archive_picturekeys.moc"
