#pragma once

#include <QSizeF>
#include <QString>

#include <qimageex/QImageEx.h>

#include <functional>
#include <memory>

// Reads an EPS file: its bounding box and the picture rasterised at a chosen
// size, resolution, colour model and anti-aliasing. Rasterising comes with the
// file-format subsystem (an external converter): until then isAvailable()
// answers false, open() fails and no picture is made, so the window tells the
// user such files cannot be opened yet. One reader per file; a reader may be
// used on a loading thread.
//
// Seam `CEpsReader`, for PDF, EPS and camera RAW import: `isAvailable()` answers false and `open()` fails, so an
// EPS file opens nothing and the user is told so; `getEpsSize` answers the empty text.
class CEpsReader
{
public:
    using Factory = std::function<std::unique_ptr<CEpsReader>()>;

    CEpsReader() = default;
    virtual ~CEpsReader();
    CEpsReader(const CEpsReader &) = delete;
    CEpsReader &operator=(const CEpsReader &) = delete;

    // A new reader: the one the factory makes when one was set, else this class.
    static std::unique_ptr<CEpsReader> create();
    // Replaces the readers create() makes (an empty factory restores the default).
    static void setFactory(Factory factory);

    virtual bool isAvailable() const;
    // Opens the file read-only; false when it cannot. resolution 0 and model -1
    // leave the file's own.
    virtual bool open(const QString &path, int resolution, int model, int antiAliasing = 1);
    // The box of "%%HiResBoundingBox:" or "%%BoundingBox:" in points; empty when none.
    virtual QSizeF boundingBoxSize() const;
    // The opened file rasterised to width x height pixels; null on failure.
    virtual QImageEx readImage(int width, int height);
};
