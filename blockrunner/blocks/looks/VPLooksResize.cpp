/*
 * Serves four size blocks from one table, each row naming the input, the command, the module call
 * and the Scratch counterpart. For kSetWidthTo and 120, run() sends "looks_setwidthto" with WIDTH
 * 120, while the export writes "looks_setsizeto" with SIZE.
 */
#include "blockrunner/blocks/looks/VPLooksResize.h"

#include "blockrunner/blocks/BlockValue.h"

// The family's table.
const CVPLooksResize::Form CVPLooksResize::kChangeHeightBy{
    "DHEIGHT", "looks_changeheightby", "%1.change_height_by(%2)", "looks_changesizeby", "CHANGE"};
// Height and width rows share their Scratch opcode and input, so the export no longer tells them
// apart.
const CVPLooksResize::Form CVPLooksResize::kChangeWidthBy{
    "DWIDTH", "looks_changewidthby", "%1.change_width_by(%2)", "looks_changesizeby", "CHANGE"};
const CVPLooksResize::Form CVPLooksResize::kSetHeightTo{
    "HEIGHT", "looks_setheightto", "%1.set_height(%2)", "looks_setsizeto", "SIZE"};
const CVPLooksResize::Form CVPLooksResize::kSetWidthTo{
    "WIDTH", "looks_setwidthto", "%1.set_width(%2)", "looks_setsizeto", "SIZE"};

CVPLooksResize::CVPLooksResize(CBlockrunner *engine, QObject *parent, const Form &form)
    : CVPLibraryBlock(engine, parent)
    , m_form(form)
    , m_amount(CVPInput::numberInput(CVPInput::tableText(form.input), 0, QString()))
{
    declare({&m_amount});
}

void CVPLooksResize::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                         const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        // Keeps infinity and NaN away from the engine; no command goes out for them.
        if (BlockValue::finite(m_amount.number))
            send(QString::fromLatin1(m_form.command), {{m_amount.name, m_amount.number}});
    });
}

QString CVPLooksResize::code(const QString &language)
{
    return pythonLine(language, QString::fromLatin1(m_form.python),
                      {pythonNumber(m_amount, language)});
}

void CVPLooksResize::toScratch(QJsonObject &blocks)
{
    // Works on a copy: renaming m_amount itself would change the key that run() sends.
    CVPInput size = m_amount;
    size.name = QString::fromLatin1(m_form.scratchInput);
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, size, PrimNumber, exported);
    writeBlock(blocks, QString::fromLatin1(m_form.scratchOpcode), inputs, QJsonObject(), exported);
}
