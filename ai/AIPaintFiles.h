#pragma once

#include <QString>

class IDocument;
class IKvPage;
class QImage;

// The framework's current document and page, the content-named picture files
// of AI painting and its translated texts. GUI thread, except saveByContent
// (any thread).
namespace aipaint {

// Null when there is no framework, document or page.
IDocument *currentDocument();
IKvPage *currentPage();
// The data folder's "tmp/" (created when missing), ending with "/".
QString tmpFolder();
// Saves image as JPEG ("JPG", default quality) under folder + prefix + the
// image's content key + suffix, unless that file exists already (same
// pixels, same name). Answers the path, or empty when nothing could be
// written (logged).
QString saveByContent(const QImage &image, const QString &folder, const QString &prefix, const QString &suffix);
// The translation of key, or fallback without a translator.
QString text(const char *key, const char *fallback);

} // namespace aipaint

// The look of the widget windows of real-time AI painting: scaled units,
// the interface font and the common skin pictures.
namespace aipaint {

// The settings store's object width and height ratios (1 without a store).
double widthRatio();
double heightRatio();
// N width or height units in whole pixels.
inline int wu(double n) { return int(n * widthRatio()); }
inline int hu(double n) { return int(n * heightRatio()); }
// The value of key ("font16") in the store's font sizes; fallback without one.
int fontSize(const char *key, int fallback);
// The interface font family, in double quotes for a style sheet.
QString quotedFontFamily();
// The picture in path when it is one of at most maxSide pixels a side; a
// file that is no picture, or a larger one, is refused unread (null).
// Any thread.
QImage readPicture(const QString &path, int maxSide);
// name in the common skin folder, and in the current theme's skin folder.
QString skinFile(const QString &name);
QString themeSkinFile(const QString &name);

} // namespace aipaint
