/*
 * Tidies the literals and reporters of list inputs after parsing, and builds the list field for
 * export.
 */
#include "blockrunner/blocks/list/ListSupport.h"

#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>

void ListSupport::readPosition(CVPInput &index)
{
    bool ok = false;
    // Base 10 accepts "3" but refuses "2.5" and an empty text.
    index.literalText.toInt(&ok, 10);
    if (!ok)
        index.literalText.clear();
    index.useLiteral();
}

void ListSupport::readItem(CVPInput &item, const QVariantMap &inputs)
{
    if (!inputs.value(item.name).toMap().contains(QStringLiteral("value")))
        item.reporter.clear();
}

QJsonObject ListSupport::listField(CBlockrunner *engine, const QString &name)
{
    // Without an engine the id is empty too, so a list "scores" exports as "list:scores".
    QString id = engine ? engine->getGUIDByName(name, true) : QString();
    if (id.isEmpty())
        id = QStringLiteral("list:") + name;
    return {{QStringLiteral("LIST"), QJsonArray{name, id}}};
}
