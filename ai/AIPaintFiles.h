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
