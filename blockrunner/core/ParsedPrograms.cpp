#include "blockrunner/core/ParsedPrograms.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QVector>

namespace {

struct KeptProgram
{
    QString text;
    QJsonObject top;
};

// Most recently used first.
QVector<KeptProgram> &keptPrograms()
{
    static QVector<KeptProgram> kept;
    return kept;
}

} // namespace

bool CParsedPrograms::parse(const QString &text, QJsonObject &top)
{
    QVector<KeptProgram> &kept = keptPrograms();
    for (int i = 0; i < kept.size(); ++i) {
        if (kept.at(i).text == text) {
            top = kept.at(i).top;
            if (i > 0)
                kept.move(i, 0);
            return true;
        }
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return false;
    top = json.object();
    if (text.size() <= kMaxKeptText) {
        kept.prepend(KeptProgram{text, top});
        if (kept.size() > kKept)
            kept.removeLast();
    }
    return true;
}

void CParsedPrograms::clear()
{
    keptPrograms().clear();
}
