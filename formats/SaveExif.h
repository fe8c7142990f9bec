#pragma once

#include <QByteArray>

class CKVRootObject;

// The EXIF block a JPEG of the page carries: the one kept with the picture
// object (its source file's own block, unchanged). False without an object or
// when the object keeps none; exif is then left empty.
bool buildSaveExif(QByteArray &exif, CKVRootObject *object);
