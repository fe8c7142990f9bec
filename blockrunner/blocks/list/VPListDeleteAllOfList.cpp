/*
 * Empties a named list by sending the engine a command, and writes the block as Python and as a
 * Scratch block. The list's name is a fixed field and there is no other input, so an active block
 * finishes in a single call.
 */
#include "blockrunner/blocks/list/VPListDeleteAllOfList.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListDeleteAllOfList::CVPListDeleteAllOfList(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_list});
}

void CVPListDeleteAllOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // The name is the only key; the command carries neither INDEX nor ITEM.
    send(QStringLiteral("list_deletealloflist"), {{QStringLiteral("LIST"), m_list.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPListDeleteAllOfList::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("%1.clear()"),
                            {PythonText::code(m_list.literalText)});
}

void CVPListDeleteAllOfList::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // Both inputs and exported are still empty here, as no reporter can hang on this block.
    writeBlock(blocks, QStringLiteral("data_deletealloflist"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
