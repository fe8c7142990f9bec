/*
 * Answers whether a named list holds an item by asking the engine, and writes the question as
 * Python and as a Scratch block. ITEM is settled first; the answer then goes back through value,
 * with no command sent.
 */
#include "blockrunner/blocks/list/VPListContainsItem.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListContainsItem::CVPListContainsItem(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_item, &m_list});
}

void CVPListContainsItem::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    ListSupport::readItem(m_item, m_mapInputs);
}

void CVPListContainsItem::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluate(m_item, done, yield, hasValue, trackGuid))
        return;
    done = true;
    yield = false;
    hasValue = true;
    // The -1 fills the position argument, since this question has no INDEX. Without an engine the
    // block still finishes with hasValue set, but the value is an invalid QVariant.
    value = m_pEngine ? m_pEngine->getList(m_list.literalText, QStringLiteral("list_listcontainsitem"), m_item.text, -1)
                      : QVariant();
}

QString CVPListContainsItem::code(const QString &language)
{
    // The pattern is an opening "if" line rather than a value: scores and a give if 'a' in scores
    // :
    return pythonExpression(language, QStringLiteral("if '%2' in %1 :"),
                            {PythonText::code(m_list.literalText), PythonText::quoted(pythonMenu(m_item, language))});
}

void CVPListContainsItem::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_item, PrimText, exported);
    writeBlock(blocks, QStringLiteral("data_listcontainsitem"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
