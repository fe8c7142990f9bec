#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>

class CBatchJob;
class IBatchJobSteps;

// The settings of a text or picture watermark, read from a watermark
// command map. "fontPixelSize" is the pixel size of the font size class,
// filled in by the manager on the GUI thread.
struct CBatchWatermarkSettings
{
    QString text;
    QString picture;
    QString type;
    QString position;       // "sudoku" or any other word for a tile grid
    int sudokuIndex = -1;   // only for "sudoku"
    int fontPixelSize = 0;
    QString fontFamily;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;
    int angle = 0;
    double transparency = 0;
    int density = 3;
    int pictureSize = 2;

    static CBatchWatermarkSettings fromMap(const QVariantMap &command);
    bool sudoku() const { return position == QLatin1String("sudoku"); }
    bool implicit() const { return type == QLatin1String("implicit"); }
    QFont font(int pixelSize) const;
};

// The size of a text block: the advance of the line with the widest
// bounding rectangle, and its lines' heights with the leading between.
QSize batchWatermarkTextSize(const QString &text, const QFont &font);

// The font's pixel size on a source of `sourceSize`: a source over 640,000
// pixels is shown fitted into 800 x 800, so the text grows by the ratio.
int batchWatermarkPixelSize(int plainPixelSize, const QSize &sourceSize);

// The watermark picture, when the settings name one that decodes (a native
// document gives its stored preview): the full picture and a loader that
// decodes it fitted into a cell.
class CBatchWatermarkPicture
{
public:
    using Loader = std::function<QImage(const QString &path)>;

    CBatchWatermarkPicture(const QString &path, Loader documentLoader);
    bool isNull() const { return m_size.isEmpty(); }
    // The picture fitted into `cell`, ratio kept (up or down).
    QImage fitted(const QSize &cell) const;

private:
    QString m_path;
    QImage m_document; // a native document's preview, kept whole
    QSize m_size;
};

// Draws the watermark on `image` (turned into 32-bit RGB first when it is
// neither RGB32 nor ARGB32): text with `font` measured as `textSize`, or
// `picture` when it is not null. False when the image cannot be converted.
bool batchDrawWatermark(QImage &image, const CBatchWatermarkSettings &settings, const QFont &font,
                        const QSize &textSize, const CBatchWatermarkPicture *picture);

// Why a watermark command cannot run (a translatable id and its English),
// or an empty id.
QPair<QString, QString> batchWatermarkRefusal(const QVariantMap &command);

// The watermark job over the listed sources. Job thread.
void runBatchWatermark(IBatchJobSteps &steps, const QVariantMap &command);
// The job word "Watermark" of the manager's job thread.
void batchProcessWatermark(CBatchJob &job);
