#pragma once

#include <QByteArray>

class CKVRootObject;

// The EXIF block a JPEG of the page carries: the picture object's block
// rewritten for the save (rewriteSaveExif: Software and the XMP creator tool
// name the program; a picture without EXIF gets a block of the Software tag).
// False without an object or when its block does not parse; exif is then left
// empty and the JPEG carries no EXIF.
bool buildSaveExif(QByteArray &exif, CKVRootObject *object);
