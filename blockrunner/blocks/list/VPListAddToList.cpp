/*
 * Appends an item to a named list by sending the engine a command, and writes the block as Python
 * and as a Scratch block. ITEM may come from a reporter, so run() can be called several times
 * before the one call that sends.
 */
#include "blockrunner/blocks/list/VPListAddToList.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListAddToList::CVPListAddToList(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_item, &m_list});
}

void CVPListAddToList::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    ListSupport::readItem(m_item, m_mapInputs);
}

void CVPListAddToList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                           const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Until ITEM is answered the flags from evaluate() stand, and sending now would append a text
    // that is not ready.
    if (!evaluate({&m_item}, done, yield, hasValue, trackGuid))
        return;
    send(QStringLiteral("list_addtolist"), {{QStringLiteral("LIST"), m_list.literalText}, {QStringLiteral("ITEM"), m_item.text}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPListAddToList::code(const QString &language)
{
    // List scores and item a give scores.append('a').
    return pythonExpression(language, QStringLiteral("%1.append('%2')"),
                            {PythonText::code(m_list.literalText), PythonText::quoted(pythonMenu(m_item, language))});
}

void CVPListAddToList::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // Fills both the inputs and the exported list that writeBlock() takes next.
    writeInput(inputs, m_item, PrimText, exported);
    writeBlock(blocks, QStringLiteral("data_addtolist"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
