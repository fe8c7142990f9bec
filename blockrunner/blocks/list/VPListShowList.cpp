/*
 * Sends the engine the command that shows a list's display, and writes the same action as a Python
 * line or as Scratch's data_showlist. The list name is a literal, so run finishes in one call.
 */
#include "blockrunner/blocks/list/VPListShowList.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListShowList::CVPListShowList(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_list});
}

void CVPListShowList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                          const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("list_showlist"), {{QStringLiteral("LIST"), m_list.literalText}});
    done = true;
    yield = false;
    // A command block reports nothing, so value is left untouched.
    hasValue = false;
}

QString CVPListShowList::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.show_list(%2)"), {PythonText::code(m_list.literalText)});
}

void CVPListShowList::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // The list goes out as a field, so inputs and exported are passed empty.
    writeBlock(blocks, QStringLiteral("data_showlist"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
