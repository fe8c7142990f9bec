/*
 * Answers from a fixed set of refused names, then from an environment variable that can lift a
 * refusal.
 */
#include "app/SupportFunctionController.h"

#include <QByteArray>
#include <QList>
#include <QSet>

bool CSupportFunctionController::isSupportFunction(const QString &name)
{
    static const QSet<QString> kRefused = {
        QStringLiteral("warp"),          QStringLiteral("newFreeWarp"),        QStringLiteral("channel"),
        QStringLiteral("thread_render"), QStringLiteral("alpha_spot_channel"), QStringLiteral("control_warp"),
    };
    if (!kRefused.contains(name))
        return true;
    // Read afresh for each refused name; blanks around entries are trimmed, so "warp, channel"
    // enables both.
    const QList<QByteArray> enabled = qgetenv("VMC_ENABLE_FUNCTIONS").split(',');
    for (const QByteArray &each : enabled) {
        if (QString::fromUtf8(each.trimmed()) == name)
            return true;
    }
    return false;
}
