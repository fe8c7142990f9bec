#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class CObjectData;
class QExifImageHeader;
class QImage;

// The EXIF record of a picture object (the EXIF fields of CObjectData): filled
// from the picture's parsed EXIF header and XMP packet when it is loaded, shown
// by the file-information dialog and rewritten before a JPEG of it is saved.
// Texts are decoded as UTF-8 here; the process-wide locale codec is never
// touched (loader threads may be decoding at the same time).

// Copies the displayed tags of the header into the record and sets the image's
// resolution from the header's. Nothing without an image or a record.
void readExifToObjectData(const QExifImageHeader &header, QImage *image, CObjectData *record);

// Finds the XMP packet in the metadata bytes, keeps its text (re-indented when
// it is XML) and takes its creation and acquisition dates, written as
// attributes or as elements. Nothing without bytes or a record.
void readXmpPacket(const QByteArray &bytes, CObjectData *record);

// Rewrites the record's raw block before a JPEG is written: the Software tag and
// the XMP creator tool name the program, every other tag stays. True when the
// block parsed or there was none; false without an object or when the old block
// does not parse. A rewritten block larger than a JPEG segment takes leaves the
// old block in place (logged).
bool rewriteSaveExif(CKVRootObject *object);

// The name-value map of one panel of the file-information dialog: group
// "basic", "image", "camera" or "original"; false for any other group or
// without an object.
bool buildExifInfoModel(const QString &group, CKVRootObject *object, QVariantMap &map);

// "<program name>(Linux)", the Software tag of a saved JPEG.
QString exifSoftwareText();

// Keeps a loaded picture's metadata with its object: the block from the TIFF
// header ("II"/"MM" and 42, looked for in the first 64 bytes) to the end
// replaces the object's raw block (none found: the record is left without a
// block); when the kit parses it, the tags and the XMP packet are read into the
// record and the image's resolution is set from the tags.
void applyExifBlock(const QByteArray &metadata, QImage *image, CKVRootObject *object);

// The largest rewritten block (TIFF directories and XMP) that is kept.
constexpr int kExifRewriteLimit = 65533;
