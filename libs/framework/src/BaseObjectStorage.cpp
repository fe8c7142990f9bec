// CBaseObject: storage, JSON, playback and settings JSON.

#include "framework/BaseObject.h"

#include "BaseObject_p.h"

#include <QJsonArray>

// Records and their layouts arrive with stage 2 (base data, framed records);
// until then nothing claims to be stored or restored.

bool CBaseObject::save(QDataStream &stream)
{
    return false;
}

bool CBaseObject::load(QDataStream &stream)
{
    return false;
}

bool CBaseObject::SaveBaseData(QDataStream &stream, QGraphicsItem *item)
{
    return false;
}

bool CBaseObject::LoadBaseData(QDataStream &stream, QGraphicsItem *item)
{
    return false;
}

bool CBaseObject::saveJson(QJsonObject &json)
{
    return false;
}

bool CBaseObject::loadJson(const QJsonObject &json)
{
    return false;
}

bool CBaseObject::SaveJsonBaseData(QJsonObject &json)
{
    return false;
}

bool CBaseObject::LoadJsonBaseData(const QJsonObject &json)
{
    return false;
}

void CBaseObject::setAfterLoad(bool afterLoad)
{
    m_bAfterLoad = afterLoad;
}

bool CBaseObject::isAfterLoad()
{
    return m_bAfterLoad;
}

void CBaseObject::RecordAction(int action, const QByteArray &bytes)
{
    // Playback recording is never on before stage 2.
}

bool CBaseObject::DoPlaybackActionEx(int action, QDataStream &stream)
{
    return false;
}

void CBaseObject::SavePropertyForPlayback(QDataStream &stream)
{
}

void CBaseObject::LoadPropertyForPlayback(QDataStream &stream)
{
}

bool CBaseObject::getAllAttributes(QVariantMap &attributes)
{
    // The base has no kind-specific editable state.
    return false;
}

bool CBaseObject::setAllAttributes(const QVariantMap &attributes, bool final)
{
    return false;
}

// --- settings JSON -------------------------------------------------------------

bool CBaseObject::GetSettingJson(QString &out)
{
    // The base has no settings; kinds report theirs.
    out.clear();
    return false;
}

bool CBaseObject::SetSettingJson(const QString &json, bool record, bool undo)
{
    return false;
}

QJsonObject CBaseObject::GetSettingJsonInput(const QString &id, const QString &label,
                                             const QString &value, const QString &type,
                                             const QString &min, const QString &max,
                                             const QString &unitOrValidator)
{
    QJsonObject entry{{QStringLiteral("id"), id},
                      {QStringLiteral("title"), label},
                      {QStringLiteral("control"), QStringLiteral("input")},
                      {QStringLiteral("value"), value},
                      {QStringLiteral("datatype"), type}};
    // The panel copies bounds and validator only when present.
    if (!min.isEmpty())
        entry.insert(QStringLiteral("minvalue"), min);
    if (!max.isEmpty())
        entry.insert(QStringLiteral("maxvalue"), max);
    if (!unitOrValidator.isEmpty()) {
        // A text input is restricted by a validator; a number carries a unit.
        entry.insert(type == QLatin1String("text") ? QStringLiteral("validator")
                                                   : QStringLiteral("unit"),
                     unitOrValidator);
    }
    return entry;
}

QJsonObject CBaseObject::GetSettingJsonColorPicker(const QString &id, const QString &label,
                                                   const QString &colour)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), label},
                       {QStringLiteral("control"), QStringLiteral("colorpicker")},
                       {QStringLiteral("value"), colour}};
}

QJsonObject CBaseObject::GetSettingJsonComboBox(const QString &id, const QString &label, int index,
                                                const QStringList &values,
                                                const QStringList &labelKeys)
{
    QJsonArray options;
    const int count = qMax(values.size(), labelKeys.size());
    for (int i = 0; i < count; ++i) {
        QJsonObject option;
        option.insert(QStringLiteral("label"), i < labelKeys.size() ? labelKeys.at(i) : values.at(i));
        if (i < values.size())
            option.insert(QStringLiteral("value"), values.at(i));
        options.append(option);
    }
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), label},
                       {QStringLiteral("control"), QStringLiteral("combobox")},
                       {QStringLiteral("value"), QString::number(index)},
                       {QStringLiteral("options"), options}};
}

QJsonObject CBaseObject::GetSettingJsonSwitch(const QString &id, const QString &label, bool value)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("title"), label},
                       {QStringLiteral("control"), QStringLiteral("switch")},
                       {QStringLiteral("value"), value ? QStringLiteral("true")
                                                       : QStringLiteral("false")}};
}
