/*
 * Runs, prints and exports a pen block that takes a colour parameter and an amount. The
 * constructor declares the two inputs and keeps the command and the Python pattern; run(), code()
 * and toScratch() then read the same two inputs, each in its own form.
 */
#include "blockrunner/blocks/pen/VPPenColorParam.h"

#include "blockrunner/blocks/BlockValue.h"

// The pointers are kept and the text is not copied, so both must outlive the block, as string
// literals do.
CVPPenColorParam::CVPPenColorParam(CBlockrunner *engine, QObject *parent, const char *command,
                                   const char *python)
    : CVPLibraryBlock(engine, parent)
    , m_command(command)
    , m_python(python)
{
    declare({&m_param, &m_amount});
}

void CVPPenColorParam::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        send(QString::fromLatin1(m_command),
             {{QStringLiteral("colorParam"), m_param.text},
              {QStringLiteral("value"), BlockValue::toInt(m_amount.number)}});
    });
}

QString CVPPenColorParam::code(const QString &language)
{
    return pythonLine(
        language, QString::fromLatin1(m_python),
        {PythonText::quoted(pythonMenu(m_param, language)), pythonNumber(m_amount, language)});
}

void CVPPenColorParam::toScratch(QJsonObject &blocks)
{
    // The inputs are renamed on copies, because run() and code() go on using the members under
    // their own names.
    CVPInput menu = m_param;
    menu.name = QStringLiteral("COLOR_PARAM");
    CVPInput amount = m_amount;
    amount.name = QStringLiteral("VALUE");
    QJsonObject inputs;
    QStringList exported;
    writeMenu(inputs, blocks, menu, QStringLiteral("pen_menu_colorParam"),
              QStringLiteral("colorParam"), m_param.literalText, exported);
    writeInput(inputs, amount, PrimNumber, exported);
    writeBlock(blocks, QString::fromLatin1(m_command), inputs, QJsonObject(), exported);
}
