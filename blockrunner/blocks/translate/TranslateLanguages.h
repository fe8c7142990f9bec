#pragma once

#include <QMap>
#include <QString>

// The language codes of the translation service (the keys, as the LANGUAGE
// field carries them) and Scratch's code for each (empty where Scratch's
// translate extension has no such language).
namespace TranslateLanguages {

const QMap<QString, QString> &table();
// Scratch's code for a service code; "en" for a code the table does not know
// or that Scratch does not have.
QString scratchCode(const QString &serviceCode);

} // namespace TranslateLanguages
