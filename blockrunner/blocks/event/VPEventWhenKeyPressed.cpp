/*
 * Starts a script from the keys the engine holds latched, and writes the same hat out as Python
 * and as a Scratch block. Parsing turns the chosen key into a code once, and run() then looks only
 * for that code in the latch map. The choice "any" has no code and compares the whole map with the
 * last one taken.
 */
#include "blockrunner/blocks/event/VPEventWhenKeyPressed.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPEventWhenKeyPressed::CVPEventWhenKeyPressed(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPEventWhenKeyPressed::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    const QVariantMap option = m_mapFields.value(QStringLiteral("KEY_OPTION")).toMap();
    if (option.contains(QStringLiteral("value")))
        m_strKey = option.value(QStringLiteral("value")).toString();
    // For "any" the code stays -1, and run() tests the text before it would use the code.
    if (m_strKey != QLatin1String("any"))
        m_nKeyCode = CBlockrunner::stringToKey(m_strKey);
}

void CVPEventWhenKeyPressed::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                 const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    yield = false;
    hasValue = false;
    done = false;
    if (!m_pEngine)
        return;
    const QMap<int, QTime> keys = m_pEngine->keyValue();
    if (m_strKey == QLatin1String("any")) {
        // The map holds times as well as codes, so the same key latched again with a new time
        // differs and fires. An empty map is not stored.
        if (!keys.isEmpty() && keys != m_mapLastKeys) {
            m_mapLastKeys = keys;
            done = true;
        }
        return;
    }
    done = keys.contains(m_nKeyCode);
}

QString CVPEventWhenKeyPressed::code(const QString &language)
{
    if (m_strKey == QLatin1String("any"))
        return EventSupport::hatFunction(m_pEngine, {QStringLiteral("def when_key_pressed(keycode):")},
                                         m_strNextGUID, language, 4);
    // The body is indented by 8 because it sits inside the added key test; "any" has no test and
    // uses 4.
    return EventSupport::hatFunction(
        m_pEngine,
        {QStringLiteral("def when_key_pressed(keycode):"),
         PythonText::fill(QStringLiteral("    if keycode== '%1':"), {PythonText::quoted(m_strKey)})},
        m_strNextGUID, language, 8);
}

void CVPEventWhenKeyPressed::toScratch(QJsonObject &blocks)
{
    QJsonObject block;
    header(QStringLiteral("event_whenkeypressed"), block);
    block.insert(QStringLiteral("inputs"), QJsonObject());
    block.insert(QStringLiteral("fields"),
                 QJsonObject{{QStringLiteral("KEY_OPTION"),
                              QJsonArray{m_pEngine ? m_pEngine->convertScratchKeyCode(m_strKey) : m_strKey,
                                         QJsonValue::Null}}});
    blocks.insert(m_strGUID, block);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
