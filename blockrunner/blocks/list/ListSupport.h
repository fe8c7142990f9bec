#pragma once

#include "blockrunner/blocks/VPInput.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

class CBlockrunner;

// What the list blocks share in reading their inputs and writing their export.
namespace ListSupport {

// INDEX keeps its literal only when it reads as a whole number; anything else
// is position 0 and an empty text.
void readPosition(CVPInput &index);
// An ITEM entry without "value" counts as having no reporter.
void readItem(CVPInput &item, const QVariantMap &inputs);
// The export's "LIST" field: the name and the id of the list in the engine's
// scope; an undeclared name gets an id of its own kind (see the variables').
QJsonObject listField(CBlockrunner *engine, const QString &name);

} // namespace ListSupport
