/*
 * Runs, prints and exports a block with one number input. The command given to the constructor
 * serves as the Scratch opcode too.
 */
#include "blockrunner/blocks/pen/VPPenSize.h"

#include "blockrunner/blocks/BlockValue.h"

// Both texts are held by pointer, so they must stay valid as long as the block does.
CVPPenSize::CVPPenSize(CBlockrunner *engine, QObject *parent, const char *command,
                       const char *python)
    : CVPLibraryBlock(engine, parent)
    , m_command(command)
    , m_python(python)
{
    declare({&m_size});
}

void CVPPenSize::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                     const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        // A size that is NaN or infinite is dropped here and does not reach the engine.
        if (BlockValue::finite(m_size.number))
            send(QString::fromLatin1(m_command), {{QStringLiteral("SIZE"), m_size.number}});
    });
}

QString CVPPenSize::code(const QString &language)
{
    return pythonLine(language, QString::fromLatin1(m_python), {pythonNumber(m_size, language)});
}

void CVPPenSize::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_size, PrimNumber, exported);
    writeBlock(blocks, QString::fromLatin1(m_command), inputs, QJsonObject(), exported);
}
