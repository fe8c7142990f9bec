/*
 * Takes the glide's target from the numbers X and Y, and writes the block as a program line and a
 * Scratch block. The seconds come first among the declared and exported inputs but last in the
 * program line.
 */
#include "blockrunner/blocks/motion/VPMotionGlideSecsToXY.h"

#include "blockrunner/core/Blockrunner.h"

CVPMotionGlideSecsToXY::CVPMotionGlideSecsToXY(CBlockrunner *engine, QObject *parent)
    : CVPMotionGlide(engine, parent)
{
    declare({&m_secs, &m_x, &m_y});
}

void CVPMotionGlideSecsToXY::glideTarget(QPointF &target)
{
    target = QPointF(m_x.number, m_y.number);
}

QString CVPMotionGlideSecsToXY::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.glide_xy_in_sec(%2, %3, %4)"),
                      {pythonNumber(m_x, language), pythonNumber(m_y, language),
                       pythonNumber(m_secs, language)});
}

void CVPMotionGlideSecsToXY::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QStringLiteral("motion_glidesecstoxy"), {&m_secs, &m_x, &m_y});
}
