#pragma once

#include "zopsdutil/PsdTextRecord.h"

#include <QList>
#include <QPair>
#include <QVariantMap>

#include <functional>

struct PsdTextRun;

namespace zopsd {

// The runs of a text layer's engine data in the program's terms: the text is
// split at every style-run and paragraph-run boundary, and each piece gets
// the 28 keys the program's text object reads (lengths and sizes in points at
// the document's resolution).
class TextRunMap
{
public:
    using FontNameResolver = std::function<QPair<QString, QString>(const QString &postScriptName)>;

    static QList<QVariantMap> runs(const ZO_TextRecord &text, double resolution);
    // The framework's runs: text with its "\\r", font-set name, size, colour, flags.
    static QList<PsdTextRun> programRuns(const ZO_TextRecord &text, double resolution);

    // Fills the record's typed paragraph and style runs from its engine data:
    // each run's properties over the document's normal sheet. A list with more
    // runs than the engine text has characters gets no typed view.
    static void fillTypedRuns(ZO_TextRecord &text);
    // The engine's /ParagraphRun and /StyleRun dictionaries built from the
    // typed runs, every field of every run written. Entries of `previous`
    // (the engine's runs as read) give what the typed runs do not hold.
    static QVariantMap paragraphRunTree(const ZO_RunList<ZO_ParagraphRun> &runs, const QVariantMap &previous);
    static QVariantMap styleRunTree(const ZO_RunList<ZO_StyleRun> &runs, const QVariantMap &previous);

    // Maps engine font names to (family, style); null restores the default,
    // which splits at the last "-".
    static void setFontNameResolver(FontNameResolver resolver);
    static QPair<QString, QString> resolveFontName(const QString &postScriptName);
};

} // namespace zopsd
