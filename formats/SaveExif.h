#pragma once

#include <QByteArray>

class CKVRootObject;

// The EXIF block a JPEG of the page carries: the one kept with the picture
// object (its source file's own block, unchanged). False without an object or
// when the object keeps none; exif is then left empty.
//
// Seam `buildSaveExif`, for Colour management and metadata: a JPEG of the page carries the EXIF block kept with
// the picture as it came; no tag is rewritten.
bool buildSaveExif(QByteArray &exif, CKVRootObject *object);
