/*
 * Answers with one argument of the custom block call on a track. run() and quickNumber() look the
 * argument up by its id in the engine's calls and share m_slot for its place; quickNumber() takes
 * stored doubles only and leaves other values to run(). code() and toScratch() need no call under
 * way: they ask the parent block, if it is a definition, for the argument's name.
 */
#include "blockrunner/blocks/procedures/VPArgumentReporter.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/blocks/procedures/ProcedureSupport.h"
#include "blockrunner/blocks/procedures/VPProceduresDefinition.h"
#include "blockrunner/core/Blockrunner.h"

CVPArgumentReporter::CVPArgumentReporter(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPArgumentReporter::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bBoolean = m_strOpcode == QLatin1String("argument_reporter_boolean");
    // This has to follow the base parse and m_bBoolean, on which it depends. Booleans stay off the
    // quick path because run() converts their value.
    m_bQuick = !m_bBoolean && !m_bDisabled && !m_bUnavailable;
    if (block.contains(QLatin1String("argumentid")))
        m_strArgumentId = block.value(QLatin1String("argumentid")).toString();
    m_strName = m_mapFields.value(QStringLiteral("VALUE")).toMap().value(QStringLiteral("value")).toString();
}

void CVPArgumentReporter::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    done = true;
    yield = false;
    hasValue = true;
    QVariant found;
    // With no engine or no such argument, a default takes the place of the value, so hasValue
    // holds in either case.
    if (!m_pEngine || !m_pEngine->calls().argument(trackGuid, m_strArgumentId, m_slot, found))
        found = m_bBoolean ? QVariant(false) : QVariant(QString());
    // A boolean argument may hold a text or a number, so it is converted before it is handed on.
    value = m_bBoolean ? QVariant(BlockValue::toBool(found)) : found;
}

bool CVPArgumentReporter::quickNumber(double &number, bool &whole, int depth, int &runs,
                                      const QString &trackGuid)
{
    // On false the caller has to run the block in the normal way; number and whole are still
    // untouched then.
    if (!m_bQuick || !m_pEngine || trackGuid.isEmpty() ||
        !m_pEngine->runs().quickRunAllowed(this, depth, runs))
        return false;
    const QVariant *found = m_pEngine->calls().argumentValue(trackGuid, m_strArgumentId, m_slot);
    if (!found)
        return false;
    // A number is read where the value holds it, without a call into the variant.
    const QVariant::Private &held = found->data_ptr();
    // Texts, booleans and integers are refused, since the read below is right for a stored double
    // only.
    if (held.type != QMetaType::Double)
        return false;
    // Qt 5 keeps a double inside the variant unless the data is shared; shared data lies behind a
    // pointer, which constData() follows.
    number = held.is_shared ? *static_cast<const double *>(found->constData()) : held.data.d;
    whole = false;
    // The read counts as a run, which the caller charges to the turn when it uses the answer.
    ++runs;
    return true;
}

QString CVPArgumentReporter::argumentName() const
{
    // The cast gives null for a missing parent or a block of another class, and the block's own
    // field then supplies the name.
    auto *definition = m_pEngine ? qobject_cast<CVPProceduresDefinition *>(
                                       m_pEngine->getBlock(m_strParentGUID))
                                 : nullptr;
    const QString name = definition ? definition->argumentName(m_strArgumentId) : QString();
    return name.isEmpty() ? m_strName : name;
}

QString CVPArgumentReporter::code(const QString &language)
{
    if (language != QLatin1String("python"))
        return QString();
    auto *definition = m_pEngine ? qobject_cast<CVPProceduresDefinition *>(
                                       m_pEngine->getBlock(m_strParentGUID))
                                 : nullptr;
    if (definition) {
        // The parameter name the definition's function gives this argument.
        const QStringList names = ProcedureSupport::parameterNames(definition->items());
        int index = 0;
        // index counts arguments and passes over labels, as parameterNames() does. In the items
        // label, a, label, b, the argument b has index 1.
        for (const ProcedureSupport::Item &item : definition->items()) {
            if (item.label)
                continue;
            if (item.argumentId == m_strArgumentId && index < names.size())
                return names.at(index);
            ++index;
        }
    }
    // Outside its function the argument is not bound: it reads as none.
    return m_bBoolean ? QStringLiteral("False") : QStringLiteral("''");
}

void CVPArgumentReporter::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(m_strOpcode, block);
    block.insert(QStringLiteral("inputs"), QJsonObject());
    // A Scratch field is a pair of value and id; the null stands for no id.
    block.insert(QStringLiteral("fields"),
                 QJsonObject{{QStringLiteral("VALUE"), QJsonArray{argumentName(), QJsonValue()}}});
    blocks.insert(m_strGUID, block);
}
