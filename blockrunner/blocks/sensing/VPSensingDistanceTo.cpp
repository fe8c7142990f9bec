/*
 * Measures the straight distance from the owner to the mouse or to another object. run() resolves
 * the target's current text on each measurement, so a moving target is followed; the exports
 * translate the same target into a Python name or a Scratch menu entry.
 */
#include "blockrunner/blocks/sensing/VPSensingDistanceTo.h"

#include "blockrunner/core/Blockrunner.h"
#include "framework/KVRootObject.h"
#include <QDebug>
#include <QLineF>

CVPSensingDistanceTo::CVPSensingDistanceTo(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
    declare({&m_target});
}

void CVPSensingDistanceTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                               const QString &trackGuid)
{
    runReporterStep(done, yield, hasValue, value, trackGuid, [&]() -> QVariant {
        const QPointF own = m_pEngine->getObjectPos();
        // Starts at (0, 0) and stays there when no object matches: an owner at (3, 4) then gets 5.
        QPointF other;
        if (m_target.text == QLatin1String("_mouse_")) {
            other = m_pEngine->getMousePos();
        } else if (CKVRootObject *object = objectByGuid(m_target.text)) {
            other = object->getPos();
        } else {
            qDebug() << "target object is not found!!!!!!!";
        }
        return QLineF(own, other).length();
    });
}

QString CVPSensingDistanceTo::code(const QString &language)
{
    QString target = pythonMenu(m_target, language);
    // Python code names its target by words, so the mouse marker becomes "mouse" and a GUID the
    // object's name. Text that matches neither is kept as it is.
    if (target == QLatin1String("_mouse_"))
        target = QStringLiteral("mouse");
    else if (CKVRootObject *object = objectByGuid(target))
        target = object->getOtherParams(QStringLiteral("object_name")).toString();
    return pythonLine(language, QStringLiteral("%1.value_distance_to('%2')"),
                      {PythonText::quoted(target)});
}

void CVPSensingDistanceTo::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeMenu(inputs, blocks, m_target, QStringLiteral("sensing_distancetomenu"),
              QStringLiteral("DISTANCETOMENU"),
              menuFieldText(m_target.literalText, {QStringLiteral("_mouse_")}), exported);
    writeBlock(blocks, QStringLiteral("sensing_distanceto"), inputs, QJsonObject(), exported);
}
