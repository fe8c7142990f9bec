#pragma once

#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace DataSupport {

// The export's "VARIABLE" field: the name and the variable's id in the engine's
// scope. A name the program does not declare gets an id of its own kind, so
// that it never meets a list under the same empty id.
inline QJsonObject variableField(CBlockrunner *engine, const QString &name)
{
    QString id = engine ? engine->getGUIDByName(name, false) : QString();
    if (id.isEmpty())
        id = QStringLiteral("variable:") + name;
    return {{QStringLiteral("VARIABLE"), QJsonArray{name, id}}};
}

} // namespace DataSupport
