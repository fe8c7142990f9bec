#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <qimageex/QImageEx.h>

#include <functional>
#include <memory>

class QFile;
class QIODevice;

// Reads an Encapsulated PostScript file, plain or in its binary MS-DOS form:
// its bounding box from the PostScript comments, and the picture rasterised by
// Ghostscript ("gs" on PATH) at a resolution, as RGB with alpha (PNG) or, for
// colour model 2, as CMYK (a Photoshop document with its profile). Ghostscript
// runs with -dSAFER, within a time limit, into a private temporary folder, and
// only an exit code of 0 counts. One reader per file, used on one thread.
class CEpsReader
{
public:
    using Factory = std::function<std::unique_ptr<CEpsReader>()>;

    CEpsReader();
    virtual ~CEpsReader();
    CEpsReader(const CEpsReader &) = delete;
    CEpsReader &operator=(const CEpsReader &) = delete;

    // A new reader: the one the factory makes when one was set, else this class.
    static std::unique_ptr<CEpsReader> create();
    // Replaces the readers create() makes (an empty factory restores the default).
    static void setFactory(Factory factory);

    // Ghostscript is there to rasterise with.
    virtual bool isAvailable() const;
    // Stores the settings and opens the file read-only. resolution in dpi;
    // colourModel 2 is CMYK; antiAliasing -1 (not set) refuses to rasterise,
    // 0 is off, any other value on.
    virtual bool open(const QString &path, int resolution, int colourModel, int antiAliasing = 1);
    // The bounding box in points; (-1, -1) when none is found.
    virtual QSizeF boundingBoxSize() const;
    // Rasterises the opened file into image; true when a picture was read.
    bool read(QImageEx *image);
    // The opened file rasterised and, when width and height are given and
    // differ, scaled to them; null on failure.
    virtual QImageEx readImage(int width, int height);

    // The arguments Ghostscript gets for an output path (device "pngalpha",
    // or "psdcmyk" for colour model 2).
    QStringList ghostscriptArguments(const QString &outputPath) const;

    // The first "%%HiResBoundingBox:" or "%%BoundingBox:" line with four
    // numbers, read from the device's position.
    static bool readBoundingBox(QIODevice *device, float *llx, float *lly, float *urx, float *ury);
    // Plain ("%!") or MS-DOS (C5 D0 D3 C6, offset, size) EPS; the PostScript
    // section's offset and size (0 for plain files).
    static bool checkEpsHeader(QIODevice *device, quint32 *offset, quint32 *size);

    // How long Ghostscript may run before it is killed (milliseconds).
    static void setTimeLimit(int milliseconds);
    static int timeLimit();
    // The program started as Ghostscript (tests point it elsewhere).
    static void setProgram(const QString &program);

private:
    bool isEpsSuffix() const;

    QString m_path;
    int m_resolution = 0;
    int m_colourModel = -1;
    int m_antiAliasing = -1;
    std::unique_ptr<QFile> m_file;
};
