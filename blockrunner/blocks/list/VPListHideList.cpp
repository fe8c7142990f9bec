/*
 * Asks the engine by command to hide a named list, and writes the block as Python and as a Scratch
 * block. It waits for no input, so an active block finishes in one call.
 */
#include "blockrunner/blocks/list/VPListHideList.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListHideList::CVPListHideList(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_list});
}

void CVPListHideList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("list_hidelist"), {{QStringLiteral("LIST"), m_list.literalText}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPListHideList::code(const QString &language)
{
    // Only the list is passed, though the pattern has two placeholders: pythonLine() puts the
    // module in %1, and the list becomes %2.
    return pythonLine(language, QStringLiteral("%1.hide_list(%2)"), {PythonText::code(m_list.literalText)});
}

void CVPListHideList::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeBlock(blocks, QStringLiteral("data_hidelist"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
