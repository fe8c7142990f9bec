#pragma once

#include <QString>
#include <QVariantMap>

// The settings map of a media object's panel (setting id to value) and the
// one-setting text a panel sends back ({"settings":[{"id":…,"value":…}]}).
namespace ObjectSettings {

// Every "id"/"value" pair of the object's settings JSON, a later id replacing
// an earlier one; empty when the text does not parse or has no "settings".
QVariantMap load(const QString &json);
// A stored flag: values loaded from JSON keep their type, so a text is a flag
// only when it says "true".
bool flag(const QVariantMap &settings, const QString &id);
int number(const QVariantMap &settings, const QString &id);
// A reported number; text that is none counts as 0.
int reportedInt(const QString &value);
// One setting as compact JSON: a quote in a value stays a quote.
QString entry(const QString &id, const QString &value);

} // namespace ObjectSettings
