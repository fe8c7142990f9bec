#include "blockrunner/core/ParsedPrograms.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

struct KeptProgram
{
    QString text;
    QSharedPointer<const CParsedProgram> program;
};

// Most recently used first.
QVector<KeptProgram> &keptPrograms()
{
    static QVector<KeptProgram> kept;
    return kept;
}

QSharedPointer<const CParsedProgram> convert(const QJsonObject &top)
{
    auto program = QSharedPointer<CParsedProgram>::create();
    program->top = top;
    const QJsonArray blocks = top.value(QLatin1String("blocks")).toArray();
    program->blocks.reserve(blocks.size());
    for (const QJsonValue &element : blocks) {
        CParsedBlock block;
        block.json = element.toObject();
        const QJsonValue inputs = block.json.value(QLatin1String("inputs"));
        if (!inputs.isUndefined())
            block.inputs = inputs.toObject().toVariantMap();
        const QJsonValue fields = block.json.value(QLatin1String("fields"));
        if (!fields.isUndefined())
            block.fields = fields.toObject().toVariantMap();
        program->blocks.append(std::move(block));
    }
    return program;
}

} // namespace

QSharedPointer<const CParsedProgram> CParsedPrograms::parse(const QString &text)
{
    QVector<KeptProgram> &kept = keptPrograms();
    for (int i = 0; i < kept.size(); ++i) {
        if (kept.at(i).text == text) {
            const QSharedPointer<const CParsedProgram> program = kept.at(i).program;
            if (i > 0)
                kept.move(i, 0);
            return program;
        }
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    QSharedPointer<const CParsedProgram> program = convert(json.object());
    if (text.size() <= kMaxKeptText) {
        kept.prepend(KeptProgram{text, program});
        if (kept.size() > kKept)
            kept.removeLast();
    }
    return program;
}

void CParsedPrograms::clear()
{
    keptPrograms().clear();
}
