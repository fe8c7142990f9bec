/*
 * Reports a list's length through the engine's getList, as a Python len expression or as Scratch's
 * data_lengthoflist. The list name is a literal, so run has nothing to evaluate and finishes in
 * one call.
 */
#include "blockrunner/blocks/list/VPListLengthOfList.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListLengthOfList::CVPListLengthOfList(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_list});
}

void CVPListLengthOfList::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    done = true;
    yield = false;
    hasValue = true;
    // getList is given this block's opcode, and -1 where list_itemoflist gives a position. Without
    // an engine the value is an invalid QVariant.
    value = m_pEngine ? m_pEngine->getList(m_list.literalText, QStringLiteral("list_lengthoflist"), QString(), -1)
                      : QVariant();
}

QString CVPListLengthOfList::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(len(%1))"),
                            {PythonText::code(m_list.literalText)});
}

void CVPListLengthOfList::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // The inputs stay empty because the list goes out as a field.
    writeBlock(blocks, QStringLiteral("data_lengthoflist"), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
