#pragma once

#include <QString>

// The classes of file names the save roads decide by. Every test compares the
// end of the name without regard to case.
namespace SaveFileTypes {

bool hasFileSuffix(const QString &name, const QString &suffix);
// .jpg .jpeg .jfif
bool isJpegFile(const QString &name);
// .qvd .qvt .qwd .qwt .psd: types that keep layers.
bool isNativeOrPsdFile(const QString &name);
// .zqt .zqd: read only, never written in place.
bool isLegacyNativeFile(const QString &name);
// Types the document can be written back to under its own name.
bool isInPlaceSaveFormat(const QString &name);
// Types that hold CMYK.
bool isCmykCapableFormat(const QString &name);
// Camera RAW, .zqt/.zqd and gif: opened, never written back.
bool isImportOnlyFile(const QString &name);

} // namespace SaveFileTypes
