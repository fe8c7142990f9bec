/*
 * Reports the owner's costume number, costume name or own name, as the selection asks. run passes
 * the evaluated selection to report, which reads the root object; code and toScratch write the
 * selection out instead.
 */
#include "blockrunner/blocks/looks/VPLooksCostumeNumberName.h"

#include "blockrunner/core/Blockrunner.h"
#include "framework/KVRootObject.h"
#include <QDataStream>
#include <QJsonArray>

CVPLooksCostumeNumberName::CVPLooksCostumeNumberName(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_selection});
}

void CVPLooksCostumeNumberName::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                    const QString &trackGuid)
{
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        return report(m_selection.text);
    });
}

QString CVPLooksCostumeNumberName::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.value_costume('%2')"),
                      {pythonText(m_selection, language)});
}

void CVPLooksCostumeNumberName::toScratch(QJsonObject &blocks)
{
    const QString &selection = m_selection.literalText;
    // Scratch's block knows only number and name, so "rolename" goes out as "name".
    const QString name =
        selection == QLatin1String("rolename") ? QStringLiteral("name") : selection;
    writeBlock(blocks, QStringLiteral("looks_costumenumbername"), QJsonObject(),
               {{QStringLiteral("NUMBER_NAME"), QJsonArray{name, QJsonValue()}}}, {});
}

QString CVPLooksCostumeNumberName::report(const QString &selection) const
{
    CKVRootObject *object = m_pEngine ? m_pEngine->getRootObj() : nullptr;
    if (!object)
        return QString();
    if (selection == QLatin1String("rolename")) {
        QString name = object->getOtherParams(QStringLiteral("object_name")).toString();
        // For this type the object's text replaces its name until the key says the name was
        // changed by hand. An empty text leaves the name standing.
        if (object->GetType() == 7 &&
            !object->getOtherParams(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY")).toBool()) {
            QVariantMap attributes;
            object->getAllAttributes(attributes);
            const QString text = attributes.value(QStringLiteral("text")).toString();
            if (!text.isEmpty())
                name = text;
        }
        return name;
    }
    if (object->GetType() != 11300)
        return QString();
    const bool number = selection == QLatin1String("number");
    // Any other selection gives an empty text before a property is read.
    if (!number && selection != QLatin1String("name"))
        return QString();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The property comes back only as a stream, so it is written to a buffer and read again
        // below with the matching type: qint32 for the number, QString for the name.
        object->GetSpecialProperty(number ? 5012 : 5021, out);
    }
    QDataStream in(bytes);
    if (number) {
        qint32 position = 0; // nothing written reads as the first costume
        in >> position;
        // Positions count from 0 inside and from 1 in the report: 0 gives "1". Widening before the
        // addition keeps the largest qint32 from overflowing.
        return QString::number(qint64(position) + 1);
    }
    QString name;
    in >> name;
    return name;
}
