#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class IPuzzleCanvasHost;

// Renders a collage at full size into a picture file: the collage page hands
// it its cells one by one (drawItemCanvas, top to bottom of the cell list)
// and finish writes the file. The cells are "smart" (rounded cells of a
// grid), "joint" (pictures stitched side by side or one above the other,
// blended into the output by their opacity) or "creative" (cells cut out by
// the template's region path). The first cell also draws the background: the
// background picture fitted to cover the output (or, in a joint collage, the
// joint background size), else the background colour.
//
// Once a cell's picture cannot be read, the rest of the cells are skipped and
// finish tells the user which picture it was instead of writing. The output is
// written through a QSaveFile: a failed write leaves no partial file and is
// reported. A collage whose pixels would take more than 2^31 bytes is refused.
// GUI thread.
class CPuzzleCanvasWriter
{
public:
    // dataPath is the application data folder (with its trailing slash): a
    // failed collage removes the page's own "tmp/puzzleFile.png" in it.
    CPuzzleCanvasWriter(IPuzzleCanvasHost &host, const QString &fileName, int width, int height,
                        const QString &dataPath = QString());
    // Finishes when finish was not called.
    ~CPuzzleCanvasWriter();

    void drawItemCanvas(const QVariantMap &param);
    // Writes the file, or reports why not; true when the file was written.
    // Without a drawn cell nothing is written or reported.
    bool finish();

    // A collage cell's picture path: a leading "file:" URL becomes its local
    // path, anything else stays as it is.
    static QString toLocalPath(const QString &text);
    // Pixel bytes above which an output is refused.
    static constexpr qint64 kMaxPixelBytes = qint64(1) << 31;

private:
    struct Cell
    {
        QRectF rcWidget;
        QString puzzleType;
        QString jointLayout;
        QStringList regionPath;
        QString imgBgColor;
        QString bgColor;
        QString bgImgFile;
        QString attachImg;
        double imgScale = 0;
        double imgRadius = 0;
        int frameBorderWidth = 0;
        int jointBgWidth = 0;
        int jointBgHeight = 0;
        QPointF translatePos;
        bool bXMirror = false;
        bool bYMirror = false;
        int currentIndex = 0;
        int nRotate = 0;
        double nScale = 0;
        QRectF maxRect;
        QString imgFile;
        double nOpacity = 0;
        bool shadowShow = false;
        int shadowHoffset = 0;
        int shadowVoffset = 0;
        int imgCounts = 0;
        QRectF sImgRect;
        QRectF dImgRect;
        int canvasWidth = 0;
        int canvasHeight = 0;
        QPointF drawCenter;
    };

    static Cell readCell(const QVariantMap &param);
    bool createOutput();
    void drawBackground();
    void drawCell();
    void blendJoint(const QImage &cell, const QRectF &place);
    QPoint zoomCentre(int cx, int cy, int width, int height) const;
    bool writeFile();

    IPuzzleCanvasHost &m_host;
    Cell m_cell;
    QString m_fileName;
    int m_width = 0;
    int m_height = 0;
    QString m_dataPath;
    QImage m_output;
    bool m_firstCell = true;
    bool m_refused = false;
    bool m_finished = false;
    QStringList m_failed;
};
