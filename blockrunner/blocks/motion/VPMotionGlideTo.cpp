/*
 * Resolves the menu TO to the point of the glide and writes the block out. The target is found
 * from the menu's text, while the Scratch menu is written from its literal text.
 */
#include "blockrunner/blocks/motion/VPMotionGlideTo.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionGlideTo::CVPMotionGlideTo(CBlockrunner *engine, QObject *parent)
    : CVPMotionGlide(engine, parent)
{
    declare({&m_secs, &m_to});
}

void CVPMotionGlideTo::glideTarget(QPointF &target)
{
    targetPoint(m_to.text, TargetOf::Glide, target);
}

QString CVPMotionGlideTo::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.glide_to_in_sec('%2', %3)"),
                      {PythonText::quoted(targetText(pythonMenu(m_to, language), TargetOf::Glide)),
                       pythonNumber(m_secs, language)});
}

void CVPMotionGlideTo::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    writeInput(inputs, m_secs, PrimNumber, exported);
    // Has to come before writeBlock, which takes the inputs and exported lists that writeInput and
    // writeMenu fill.
    writeMenu(inputs, blocks, m_to, QStringLiteral("motion_glideto_menu"), QStringLiteral("TO"),
              targetField(m_to.literalText, TargetOf::Glide), exported);
    writeBlock(blocks, QStringLiteral("motion_glideto"), inputs, QJsonObject(), exported);
}
