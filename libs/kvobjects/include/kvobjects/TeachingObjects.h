#pragma once

#include "kvobjects/KvObjectsGlobal.h"

#include <framework/BaseObject.h>

#include <QList>
#include <QPair>
#include <QString>

// The teaching objects that have no simulation of their own yet: the math tool
// (1300), the math function (1400), fire (2210), candle (2220), the chemical
// formula (10200) and the chemistry object (10210). Each is a framed picture
// that names its kind, sub-kind and layer name, keeps the settings its kind
// offers (the chemical formula: the text row "idChemicalFormulaString", drawn
// with "@A"…"@S" as a plain arrow) and survives save and reopen.
//
// Record (after base data): quint16 version 1, qint32 the object type, then a
// QVariantMap of setting id → value text. A record of another type, of another
// version or cut short is refused and the object is left as it was.
class KVOBJECTS_EXPORT CTeachingStandIn : public CBaseObject
{
    Q_OBJECT

public:
    // Values longer than this are kept cut to it: a row holds a line, not a file.
    static constexpr int kMaxValue = 10000;

    CTeachingStandIn(int type, int kind, bool isNew);

    // The kinds this class stands in for.
    static bool isStandInType(int type);
    // "Math tool", "Math function", "Fire", "Candle", "Chemical formula", "Chemistry object".
    static QString kindName(int type);
    // What the chemical formula draws for its text: each "@A"…"@S" becomes an arrow.
    static QString shownFormula(const QString &text);

    // The value of a setting this kind offers ("" for another id).
    QString settingValue(const QString &id) const;

    void OnQPainterDraw(QPainter *painter) override;
    bool GetSettingJson(QString &out) override;
    // Takes the values of the ids this kind offers; false when none of them was given.
    bool SetSettingJson(const QString &json, bool record, bool undo) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;

private:
    bool loadRecord(QDataStream &stream);
    void relayout();
    QJsonObject settingRow(const QString &id) const;

    // The settings this kind offers, in the order of its rows.
    QList<QPair<QString, QString>> m_settings;
};
