/*
 * Helpers shared by the event blocks, in two groups: one writes program text for hats and
 * plugged-in blocks, the other reads and runs the block that supplies an input. They keep no
 * state; what a caller must remember between turns stays in its own block. A block typically reads
 * its input while parsing, calls supply on a run, and falls back to the typed value when nothing
 * was answered.
 */
#include "blockrunner/blocks/event/EventSupport.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

QString EventSupport::hatFunction(CBlockrunner *engine, const QStringList &header,
                                  const QString &first, const QString &language, int indent)
{
    QString text;
    for (const QString &line : header)
        text += line + QStringLiteral("\r\n");
    const QString pad(indent, QLatin1Char(' '));
    const QStringList body =
        engine ? ControlSupport::chainCode(engine, first, language).split(QStringLiteral("\r\n"))
               : QStringList();
    // Stays false for a missing engine, an empty chain or a chain of blank lines alone; each of
    // these then gets the padded "pass".
    bool any = false;
    for (const QString &line : body) {
        if (!line.isEmpty()) {
            text += pad + line + QStringLiteral("\r\n");
            any = true;
        }
    }
    // A function or branch without a line would not parse.
    if (!any)
        text += pad + QStringLiteral("pass\r\n");
    return text;
}

// There are three outcomes: false means ask again, true with answered set means text holds the
// value, and true without it means the caller uses its own typed value.
bool EventSupport::supply(CBlockrunner *engine, const QString &guid, const QString &trackGuid,
                          bool &answered, QString &text, bool &yield, bool &hasValue)
{
    answered = false;
    CVPBaseBlock *block = engine && !guid.isEmpty() ? engine->getBlock(guid) : nullptr;
    if (!block)
        return true;
    bool done = false, rYield = false, rHasValue = false;
    QVariant value;
    if (!engine->runs().runNested(block, done, rYield, rHasValue, value, trackGuid)) {
        // A refusal for any reason but a spent budget counts as no answer, so the caller goes on
        // instead of waiting forever.
        if (!engine->runs().budgetSpent())
            return true;
        yield = true; // the turn's runs are spent: asked again next turn
        hasValue = false;
        return false;
    }
    if (!done) {
        yield = rYield;
        hasValue = rHasValue;
        return false;
    }
    // A value whose text is empty still counts as answered and replaces the typed one.
    if (rHasValue) {
        answered = true;
        text = value.toString();
    }
    return true;
}

void EventSupport::readPageIndex(const QVariantMap &inputs, qint32 &number, QString &guid)
{
    const QVariantMap index = inputs.value(QStringLiteral("PAGE_INDEX")).toMap();
    // Text that is no decimal number gives 0: "12" reads as 12, "abc" as 0.
    if (index.contains(QStringLiteral("value")))
        number = index.value(QStringLiteral("value")).toString().toInt(nullptr, 10);
    if (index.contains(QStringLiteral("extern")))
        guid = index.value(QStringLiteral("extern")).toString();
}

QString EventSupport::suppliedCode(CBlockrunner *engine, const QString &guid, const QString &language)
{
    return guid.isEmpty() || !engine ? QString() : engine->walk().blockCode(guid, language);
}
