#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVariantMap>

#include <functional>

class QImageEx;

// Stateless helpers shared across the program: images and masks, files and
// folders, colour texts, and the process-wide numbering of default names.
class UtilFunction
{
public:
    // ---- images and masks (any thread; pixmaps on the GUI thread) ----

    // Rewrites the colour channels through 256-entry tables; with mask, only the
    // pixels whose mask byte is 0 change. False for a null image.
    static bool applyChannelTables(QImage &image, const QImage *mask, const uchar red[256],
                                   const uchar green[256], const uchar blue[256]);
    static QImage adjustBrightness(QImage image, int delta);
    // Grey checkerboard drawn behind transparent pictures; the top-left cell is white.
    static QImage createCheckerboard(int width, int height, int depth, int cellSize, int darkGrey);
    static QPixmap createBrushCursor(int diameter);
    static QPixmap createCrossBrushCursor(int diameter);

    // An 8-bit indexed image whose colour table holds the opaque greys 0..255 and
    // whose bytes are mask values (0 outside, 255 inside). Pixel bytes are not set.
    static QImage createGrayImage(int width, int height);
    // Places mask with its point (dx, dy) at the top-left of a width x height canvas,
    // then grows (feather > 0) or shrinks (feather < 0) it with soft edges.
    // Null when the blur fails.
    static QImage shiftFeatherMask(const QImage &mask, int dx, int dy, int width, int height,
                                   int feather);
    // Channels: 2 red, 3 green, 4 blue, 5 alpha; 0 and 1 take the first two bytes of
    // the stored pixel (blue, green). Null for any other channel.
    static QImage imageChannelToMask(const QImage &image, int channel);
    static QImage imageToGrayMask(const QImage &image);
    static QImage imageAlphaToMask(const QImage &image);
    // A custom mask of a picture: maskType 1 its grey (fully transparent pixels
    // 0), 2 to 4 its red, green or blue channel, 5 its alpha; then factor
    // (-127..127) added to every value, clamped to 0..255. Null for any other
    // type and for a null picture.
    static QImage imageToMaskType(const QImage &image, int maskType, int factor);
    static bool hasVisiblePixel(QImageEx image);
    static bool hasTransparency(QImageEx image);
    // Whether every chunk of the PNG at path lies inside the file (true for a
    // file that is no PNG: its own reader decides). The PNG library allocates
    // what a chunk claims before it reads it, so a small file claiming a chunk
    // of gigabytes would take them: check a received PNG before reading it.
    static bool pngChunksFit(const QString &path);

    // ---- files and folders (any thread) ----

    // Creates every missing folder of the path and answers the path.
    static QString makePath(QString path);
    // Removes the folder with everything in it; symbolic links are removed, never followed.
    static void removeDirectory(QString path);
    static void removeDataFolder(QString path);
    static QString getDefaultPictureDir();
    static qint64 getDiskFreeSpace(QString path);
    // Whether the program opens files of this name's extension (case-insensitive).
    static bool supportFileFormat(const QString &fileName);
    // Writes the JSON indented (zlib-compressed in qCompress layout when asked).
    // Failures are logged; the previous file then stays as it was.
    static void saveJsonFile(QString path, QJsonObject json, bool compress);
    static void writeFile(QString path, QByteArray data, bool append);

    // ---- the remembered download folder (GUI thread) ----

    // The user-operation record lives in the main window; it hands its accessors
    // in here when it is built and clears them when it goes.
    using RecordReader = std::function<QVariantMap()>;
    using RecordWriter = std::function<void(const QVariantMap &)>;
    static void setUserRecordAccess(RecordReader reader, RecordWriter writer);
    static QString getDownloadDir();
    static void setDownloadDir(QString path);

    // ---- texts ----

    static QString toHttpsUrl(QString url);
    // "#aarrggbb" in lower case.
    static QString colorToArgbName(QColor color);
    static QColor colorFromName(QString name);
    // Step of numeric spin controls for a value of this size.
    static int getNumberStep(int curNumber);

    // ---- default-name numbering (GUI thread) ----

    static int getNextLayerNumber();
    static void setLayerNumbers(QList<int> numbers);
    static void removeLayerNumber(int number);
    // The number after prefix in name ("Layer 12" → 12); -1 when name does not start
    // with prefix or no number follows.
    static int numberAfterPrefix(QString name, QString prefix);
    static int getNextPainterNumber();
    static void setNextPainterNumber(int number);
};

// The user-operation record's file form: the JSON indented and compressed in
// qCompress layout (4-byte big-endian length, then the zlib stream), the file
// rewritten whole. A failure is logged and leaves the previous file as it was.
void saveCompressedJsonFile(const QString &path, const QJsonObject &json);

