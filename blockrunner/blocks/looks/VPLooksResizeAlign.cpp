/*
 * Passes the chosen anchor on to the engine as text and offers the same text to the program line
 * as a quoted argument.
 */
#include "blockrunner/blocks/looks/VPLooksResizeAlign.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksResizeAlign::CVPLooksResizeAlign(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_anchor});
}

void CVPLooksResizeAlign::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, false, [&] {
        // The text isn't compared with a list of anchors here, so a new menu entry needs no change
        // in this step.
        send(QStringLiteral("looks_resizealign"), {{QStringLiteral("value"), m_anchor.text}});
    });
}

QString CVPLooksResizeAlign::code(const QString &language)
{
    // Quoted, since the pattern already puts single quotes around %2.
    return pythonLine(language, QStringLiteral("%1.lock_resize_align('%2')"),
                      {PythonText::quoted(pythonMenu(m_anchor, language))});
}

void CVPLooksResizeAlign::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
