/*
 * Reports one item of a list. The constructor declares the index and the list, parseJsonObject
 * prepares the index as a position, and run evaluates it and asks the engine for the item. The
 * other two outputs are a Python subscript and Scratch's data_itemoflist.
 */
#include "blockrunner/blocks/list/VPListItemOfList.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListItemOfList::CVPListItemOfList(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_index, &m_list});
}

void CVPListItemOfList::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    ListSupport::readPosition(m_index);
}

void CVPListItemOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Only the index can hold a reporter to wait for; the list is named by its literal text.
    if (!evaluate(m_index, done, yield, hasValue, trackGuid))
        return;
    done = true;
    yield = false;
    hasValue = true;
    // Without an engine the block still finishes and reports an invalid QVariant, so a script
    // waiting for the value is not held up.
    value = m_pEngine ? m_pEngine->getList(m_list.literalText, QStringLiteral("list_itemoflist"), QString(), m_index.value.toInt())
                      : QVariant();
}

QString CVPListItemOfList::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(%1[%2])"),
                            {PythonText::code(m_list.literalText), pythonNumber(m_index, language)});
}

void CVPListItemOfList::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_index, PrimInteger, exported);
    writeBlock(blocks, QStringLiteral("data_itemoflist"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
