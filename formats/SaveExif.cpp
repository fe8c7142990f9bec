/*
 * The rewrite works on the object; its block is copied out only after that succeeds.
 */
#include "formats/SaveExif.h"

#include "formats/ExifRecord.h"

#include <framework/KVRootObject.h>

bool buildSaveExif(QByteArray &exif, CKVRootObject *object)
{
    exif.clear();
    if (!rewriteSaveExif(object))
        return false;
    exif = object->getObjectData()->exifData;
    return !exif.isEmpty();
}
