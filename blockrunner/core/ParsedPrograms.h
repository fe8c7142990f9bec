#pragma once

#include <QJsonObject>
#include <QString>

// Program texts parsed once: engines handed the same text (a clone and the
// object it was made from, or objects that share a program) share its parsed
// form instead of each reading the text again. Keeps the last few texts
// (GUI thread, as the engines).
class CParsedPrograms
{
public:
    // The top object of the program `text` (empty when the text is JSON but
    // no object); false when the text is no JSON at all.
    static bool parse(const QString &text, QJsonObject &top);
    // Forgets every text (for tests).
    static void clear();

    // Texts longer than this are parsed each time and not kept.
    static constexpr int kMaxKeptText = 4 * 1024 * 1024;
    static constexpr int kKept = 8;
};
