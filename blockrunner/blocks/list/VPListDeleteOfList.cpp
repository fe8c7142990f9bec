/*
 * Deletes one item of a named list by sending the engine a command with its position, and writes
 * the block as Python and as a Scratch block. Parsing clears a literal INDEX that is not a whole
 * number, and run() waits for a reporter's answer before it sends.
 */
#include "blockrunner/blocks/list/VPListDeleteOfList.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListDeleteOfList::CVPListDeleteOfList(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_index, &m_list});
}

void CVPListDeleteOfList::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    // Must follow the base class's parsing, which fills the literal that is checked here.
    ListSupport::readPosition(m_index);
}

void CVPListDeleteOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluate({&m_index}, done, yield, hasValue, trackGuid))
        return;
    // toInt() gives 0 for a value that cannot be converted, so such an answer is sent as position
    // 0.
    send(QStringLiteral("list_deleteoflist"), {{QStringLiteral("LIST"), m_list.literalText}, {QStringLiteral("INDEX"), m_index.value.toInt()}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPListDeleteOfList::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("del %1[%2]"),
                            {PythonText::code(m_list.literalText), pythonNumber(m_index, language)});
}

void CVPListDeleteOfList::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_index, PrimInteger, exported);
    writeBlock(blocks, QStringLiteral("data_deleteoflist"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
