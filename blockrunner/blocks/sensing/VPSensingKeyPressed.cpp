/*
 * Tells whether a key is in the engine's key latch, a map from key code to time. A named key is
 * simply looked up, whereas "any" also compares the latch with the one it last answered true for.
 */
#include "blockrunner/blocks/sensing/VPSensingKeyPressed.h"

#include "blockrunner/core/Blockrunner.h"

CVPSensingKeyPressed::CVPSensingKeyPressed(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_key});
}

void CVPSensingKeyPressed::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        const QMap<int, QTime> latch = m_pEngine->keyValue();
        bool pressed = false;
        if (m_key.text == QLatin1String("any")) {
            // Keys and times both count in the comparison. With {65: 10:00:00} latched, the first
            // run gives true and the next false, until the time or the set of keys changes. An
            // empty latch gives false and leaves m_remembered alone.
            if (!latch.isEmpty() && latch != m_remembered) {
                m_remembered = latch;
                pressed = true;
            }
        } else {
            pressed = latch.contains(CBlockrunner::stringToKey(m_key.text));
        }
        return pressed;
    });
}

QString CVPSensingKeyPressed::code(const QString &language)
{
    const QString key = pythonMenu(m_key, language);
    if (key == QLatin1String("any"))
        return pythonLine(language, QStringLiteral("%1.if_key_pressed('')"));
    return pythonLine(language, QStringLiteral("%1.if_key_pressed('%2')"),
                      {PythonText::quoted(key)});
}

void CVPSensingKeyPressed::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // The export converts literalText, the menu's own text, whereas run() reads `text`.
    writeMenu(inputs, blocks, m_key, QStringLiteral("sensing_keyoptions"),
              QStringLiteral("KEY_OPTION"), m_pEngine->convertScratchKeyCode(m_key.literalText),
              exported);
    writeBlock(blocks, QStringLiteral("sensing_keypressed"), inputs, QJsonObject(), exported);
}
