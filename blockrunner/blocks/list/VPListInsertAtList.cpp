/*
 * Inserts an item into a list by sending the engine a list_insertatlist command. The constructor
 * declares the inputs, parseJsonObject prepares the position and the item, and run evaluates both
 * before sending. The same inputs feed the Python line from code and the data_insertatlist block
 * from toScratch.
 */
#include "blockrunner/blocks/list/VPListInsertAtList.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListInsertAtList::CVPListInsertAtList(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_index, &m_item, &m_list});
}

void CVPListInsertAtList::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    // These two calls refine what the base parse has stored, so they come after it; readItem also
    // works from m_mapInputs.
    ListSupport::readPosition(m_index);
    ListSupport::readItem(m_item, m_mapInputs);
}

void CVPListInsertAtList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // On false the command is not sent, and the flags go back as evaluate left them. The list is
    // not evaluated: its literal text is the name.
    if (!evaluate({&m_index, &m_item}, done, yield, hasValue, trackGuid))
        return;
    send(QStringLiteral("list_insertatlist"), {{QStringLiteral("LIST"), m_list.literalText}, {QStringLiteral("INDEX"), m_index.value.toInt()}, {QStringLiteral("ITEM"), m_item.text}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPListInsertAtList::code(const QString &language)
{
    // The arguments stand in the order list, item, index, but the pattern takes the index first:
    // list a, item x and index 2 give a.insert(2, 'x').
    return pythonExpression(language, QStringLiteral("%1.insert(%3, '%2')"),
                            {PythonText::code(m_list.literalText), PythonText::quoted(pythonMenu(m_item, language)), pythonNumber(m_index, language)});
}

void CVPListInsertAtList::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_item, PrimText, exported);
    writeInput(inputs, m_index, PrimInteger, exported);
    writeBlock(blocks, QStringLiteral("data_insertatlist"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
