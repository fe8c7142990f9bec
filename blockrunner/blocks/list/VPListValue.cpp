#include "blockrunner/blocks/list/VPListValue.h"

#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPListValue::CVPListValue(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_list});
}

void CVPListValue::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluate(m_list, done, yield, hasValue, trackGuid))
        return;
    done = true;
    yield = false;
    hasValue = true;
    value = m_pEngine ? m_pEngine->getList(m_list.text, QStringLiteral("list_value"), QString(), -1)
                      : QVariant();
}

QString CVPListValue::code(const QString &language)
{
    return pythonExpression(language, QStringLiteral("(%1)"),
                            {PythonText::code(pythonMenu(m_list, language))});
}

void CVPListValue::toScratch(QJsonObject &blocks)
{
    // The block holding it writes the list in its place. Alone in the code
    // area it is a reporter of its own; standing in a script, it keeps the
    // script whole with the placeholder.
    if (m_bTopLevel && m_strNextGUID.isEmpty()) {
        writeBlock(blocks, QStringLiteral("data_listcontents"), QJsonObject(),
                   ListSupport::listField(m_pEngine, m_list.literalText), {});
        return;
    }
    CVPBaseBlock *parent = m_pEngine ? m_pEngine->getBlock(m_strParentGUID) : nullptr;
    if (m_bTopLevel || !m_strNextGUID.isEmpty() || (parent && parent->nextGuid() == m_strGUID))
        toScratchAsPlaceholder(blocks);
}
