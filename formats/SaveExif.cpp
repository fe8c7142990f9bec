#include "formats/SaveExif.h"

#include <framework/KVRootObject.h>

bool buildSaveExif(QByteArray &exif, CKVRootObject *object)
{
    exif.clear();
    if (!object)
        return false;
    const CObjectData *data = object->getObjectData();
    if (!data || data->exifData.isEmpty())
        return false;
    // Tag rewriting (software name) comes with the EXIF writer; the block
    // travels as the picture brought it.
    exif = data->exifData;
    return true;
}
