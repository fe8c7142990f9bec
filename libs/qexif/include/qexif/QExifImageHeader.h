#pragma once

#include "qexif/QExifGlobal.h"
#include "qexif/QExifValue.h"

#include <QList>
#include <memory>

class QIODevice;

// The TIFF and EXIF directories of a picture's metadata block: the first image
// directory (IFD0), its EXIF sub-directory and whatever else the block holds
// (GPS, interoperability, thumbnail, maker notes), which is written back as it
// was read. Parsing and writing run on libexiv2; no exception leaves this class,
// a block the library refuses simply does not read.
class QEXIF_EXPORT QExifImageHeader
{
public:
    // Tags of IFD0 (TIFF 6.0 and the Windows tags).
    enum ImageTag {
        ImageWidth = 0x0100,
        ImageLength = 0x0101,
        Compression = 0x0103,
        ImageDescription = 0x010E,
        Make = 0x010F,
        Model = 0x0110,
        Orientation = 0x0112,
        XResolution = 0x011A,
        YResolution = 0x011B,
        ResolutionUnit = 0x0128,
        Software = 0x0131,
        DateTime = 0x0132,
        Artist = 0x013B,
        Rating = 0x4746,
        Copyright = 0x8298,
        XPTitle = 0x9C9B,
        XPComment = 0x9C9C,
        XPAuthor = 0x9C9D,
        XPKeywords = 0x9C9E,
        XPSubject = 0x9C9F
    };
    // Tags of the EXIF sub-directory.
    enum ExifExtendedTag {
        ExposureTime = 0x829A,
        FNumber = 0x829D,
        ExposureProgram = 0x8822,
        ISOSpeedRatings = 0x8827,
        DateTimeOriginal = 0x9003,
        DateTimeDigitized = 0x9004,
        ExposureBiasValue = 0x9204,
        MaxApertureValue = 0x9205,
        MeteringMode = 0x9207,
        Flash = 0x9209,
        FocalLength = 0x920A,
        MakerNote = 0x927C,
        UserComment = 0x9286,
        ColorSpace = 0xA001,
        ImageUniqueID = 0xA420,
        LensMake = 0xA433,
        LensModel = 0xA434
    };

    // The metadata block of a picture file as the EXIF record keeps it: the
    // TIFF structure of a JPEG's "Exif" APP1 segment (or a PNG's eXIf chunk)
    // followed by the XMP packet of its XMP APP1 segment; empty when the file
    // carries no EXIF. Only the head of the file is needed (the segments come
    // before the pixels); every length is checked against the bytes given.
    static QByteArray metadataBlock(const QByteArray &fileHead);

    QExifImageHeader();
    ~QExifImageHeader();
    QExifImageHeader(const QExifImageHeader &other);
    QExifImageHeader &operator=(const QExifImageHeader &other);

    // Reads a block that starts with the TIFF header ("II*\0" or "MM\0*");
    // bytes after the directories (an XMP packet) are ignored. False and an
    // empty header when the block does not parse.
    bool read(QIODevice *device);
    bool read(const QByteArray &block);
    // Writes the TIFF structure of the directories; the number of bytes written,
    // 0 when nothing could be written.
    qint64 write(QIODevice *device) const;
    QByteArray toByteArray() const;

    void clear();
    bool isEmpty() const;
    bool contains(ImageTag tag) const;
    bool contains(ExifExtendedTag tag) const;
    QExifValue value(ImageTag tag) const;
    QExifValue value(ExifExtendedTag tag) const;
    // A null value removes the tag.
    void setValue(ImageTag tag, const QExifValue &value);
    void setValue(ExifExtendedTag tag, const QExifValue &value);
    void remove(ImageTag tag);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
