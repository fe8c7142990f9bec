#pragma once

#include <QByteArray>

// The raw EXIF block kept with a picture (CObjectData::exifData): the TIFF
// structure from its "II"/"MM" header, followed by the XMP packet when the
// file carries one. Qt decodes pictures but hands out no EXIF bytes, so the
// block is taken from the file's own segments here. Every offset read from the
// file is checked against its length.
namespace ExifBlock {

// From the bytes of a JPEG (APP1 "Exif" segment, XMP APP1 segment) or PNG
// ("eXIf" chunk); empty when the file holds no EXIF.
QByteArray extract(const QByteArray &fileBytes);

// The block with its orientation tag (IFD0, 0x0112) set to 1, for pixels that
// were already turned upright: writing the old value back into an exported
// file would make viewers turn the picture a second time. Blocks without the
// tag, or that cannot be walked, come back unchanged.
QByteArray withUprightOrientation(const QByteArray &block);

} // namespace ExifBlock
