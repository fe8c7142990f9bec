/*
 * Switches costume by number, keeping the literal position parsed at load as the fallback for
 * run() and as the source for code() and the export. Since the export goes by name, toScratch()
 * asks the root object for the name at that position.
 */
#include "blockrunner/blocks/looks/VPLooksSwitchCostumeToIndex.h"

#include "blockrunner/core/Blockrunner.h"
#include "framework/KVRootObject.h"
#include <QBuffer>
#include <QDataStream>
#include <climits>

CVPLooksSwitchCostumeToIndex::CVPLooksSwitchCostumeToIndex(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_index});
}

void CVPLooksSwitchCostumeToIndex::parseJsonObject(QJsonObject &block)
{
    // The base parse comes first, as the literal is read from m_index straight after it.
    CVPLibraryBlock::parseJsonObject(block);
    bool ok = false;
    const int position = m_index.literalText.toInt(&ok, 10);
    // A literal that is not a whole number counts as 0: "3" gives 3, "abc" gives 0.
    m_nPosition = ok ? position : 0;
}

void CVPLooksSwitchCostumeToIndex::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                       const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, true, [&] {
        // With literal 4, an evaluated "2" sends 2, but "2.5" is no integer and sends 4.
        int position = m_nPosition;
        bool ok = false;
        const int given = m_index.text.toInt(&ok, 10);
        if (ok)
            position = given;
        send(QStringLiteral("looks_switchcostumetoindex"), {{QStringLiteral("VALUE"), position}});
    });
}

QString CVPLooksSwitchCostumeToIndex::code(const QString &language)
{
    QString reporter;
    if (reporterCode(m_index.reporter, language, reporter) && !reporter.isEmpty())
        return pythonLine(language, QStringLiteral("%1.switch_costume_by_index(%2)"),
                          {PythonText::code(reporter)});
    return pythonLine(language, QStringLiteral("%1.switch_costume_by_index(%2)"),
                      {PythonText::code(QString::number(m_nPosition))});
}

void CVPLooksSwitchCostumeToIndex::toScratch(QJsonObject &blocks)
{
    QString name;
    if (CKVRootObject *object = m_pEngine ? m_pEngine->getRootObj() : nullptr) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        QDataStream stream(&buffer);
        // The property takes a position counted from 0, so 3 is sent as 2. The 64-bit test keeps
        // INT_MIN - 1 from overflowing.
        stream << qint32(qint64(m_nPosition) - 1 < INT_MIN ? INT_MIN : m_nPosition - 1);
        // Request and reply share one buffer, so it is rewound before the object reads and again
        // before the reply is read.
        buffer.seek(0);
        object->GetSpecialProperty(5005, stream);
        buffer.seek(0);
        stream.resetStatus();
        stream >> name;
        if (stream.status() != QDataStream::Ok)
            name.clear();
    }
    // A renamed copy, so that the block's own input keeps the name COSTUMEIDX.
    CVPInput costume = m_index;
    costume.name = QStringLiteral("COSTUME");
    QJsonObject inputs;
    QStringList exported;
    writeMenu(inputs, blocks, costume, QStringLiteral("looks_costume"), QStringLiteral("COSTUME"),
              name, exported);
    writeBlock(blocks, QStringLiteral("looks_switchcostumeto"), inputs, QJsonObject(), exported);
}
