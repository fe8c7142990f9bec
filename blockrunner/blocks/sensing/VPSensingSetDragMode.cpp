/*
 * Sends the owner's drag setting as a command with one boolean value. run() and code() both take
 * that boolean from draggable(), so the running block and its program text agree, while the
 * Scratch export carries the field's text unchanged.
 */
#include "blockrunner/blocks/sensing/VPSensingSetDragMode.h"

#include "blockrunner/core/Blockrunner.h"
#include <QJsonArray>

CVPSensingSetDragMode::CVPSensingSetDragMode(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_mode});
}

void CVPSensingSetDragMode::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    send(QStringLiteral("sensing_setdragmode"), {{QStringLiteral("value"), draggable()}});
    done = true;
    yield = false;
    hasValue = false;
}

QString CVPSensingSetDragMode::code(const QString &language)
{
    return pythonLine(
        language, QStringLiteral("%1.set_draggable(%2)"),
        {PythonText::code(draggable() ? QStringLiteral("True") : QStringLiteral("False"))});
}

void CVPSensingSetDragMode::toScratch(QJsonObject &blocks)
{
    // A Scratch field is a pair of text and id; the default QJsonValue is null, giving for example
    // ["draggable", null].
    writeBlock(blocks, QStringLiteral("sensing_setdragmode"), QJsonObject(),
               {{QStringLiteral("DRAG_MODE"), QJsonArray{m_mode.literalText, QJsonValue()}}}, {});
}
