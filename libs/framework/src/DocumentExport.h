#pragma once

#include <QByteArray>
#include <QString>

class CDocument;

// IDocument::save for everything but the native archive: the current page as
// a picture at the document's size and resolution, or every page as a PDF.
class CDocumentExport
{
public:
    struct JpegOptions
    {
        int quality = -1;
        bool optimized = false;
        bool progressive = false;
    };

    // 1 written; 0 failed (nothing written); -1 unknown type or the folder
    // cannot be written; 2 the picture is beyond what the format can hold or
    // beyond 2^31 bytes (nothing written).
    static int save(CDocument *doc, const QString &path, const JpegOptions &jpeg);

    // Puts an EXIF block (TIFF structured, optionally followed by an XMP
    // packet) into JPEG bytes as APP1 segments right after the opening
    // segments. Answers the JPEG unchanged when the block is not usable.
    static QByteArray withExif(const QByteArray &jpeg, const QByteArray &exif);
};
