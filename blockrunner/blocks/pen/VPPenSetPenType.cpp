/*
 * Keeps the pen type and its name from the field PEN_TYPE and, when run, sends the key that
 * penKey() finds for the type. code() prints the name instead, and the Scratch export is a
 * placeholder.
 */
#include "blockrunner/blocks/pen/VPPenSetPenType.h"

#include "blockrunner/core/Blockrunner.h"
#include <QStringList>

CVPPenSetPenType::CVPPenSetPenType(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPPenSetPenType::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    const QVariantMap field = m_mapFields.value(QStringLiteral("PEN_TYPE")).toMap();
    // A missing key leaves the text from before, so the type and the name can be set apart from
    // each other.
    if (field.contains(QStringLiteral("value")))
        m_strType = field.value(QStringLiteral("value")).toString();
    if (field.contains(QStringLiteral("name")))
        m_strName = field.value(QStringLiteral("name")).toString();
}

void CVPPenSetPenType::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    QString key;
    // A type that names no known pen sends nothing, yet the block still finishes and the script
    // goes on.
    if (penKey(m_strType, key))
        send(QStringLiteral("pen_setPenType"), {{QStringLiteral("value"), key}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPPenSetPenType::code(const QString &language)
{
    // Without a name the last path part stands in: in "pens/marker" the slash is at 4, so mid(5)
    // gives "marker". With no slash, lastIndexOf() gives -1 and the whole text is kept.
    const QString name = m_strName.isEmpty()
                             ? m_strType.mid(m_strType.lastIndexOf(QLatin1Char('/')) + 1)
                             : m_strName;
    return pythonLine(language, QStringLiteral("%1.pen_set_type('%2')"),
                      {PythonText::quoted(name)});
}

void CVPPenSetPenType::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

bool CVPPenSetPenType::penKey(const QString &type, QString &key)
{
    static const QStringList known{QString(), QStringLiteral("normal"), QStringLiteral("pencil"),
                                   QStringLiteral("marker"), QStringLiteral("spray")};
    key.clear();
    QString text = type;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = text.split(QLatin1Char('/'));
    const bool absolute =
        text.startsWith(QLatin1Char('/')) || (text.size() >= 2 && text.at(1) == QLatin1Char(':'));
    if (absolute || parts.contains(QStringLiteral("..")))
        return false;
    const QString last = parts.last();
    // The empty key is accepted for an empty text only: "pens/" splits into "pens" and "", and is
    // refused.
    if (!known.contains(last) || (last.isEmpty() && parts.size() > 1))
        return false;
    key = last;
    return true;
}
