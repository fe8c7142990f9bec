/*
 * One implementation for four blocks that set or change x or y. The row picked by kind supplies
 * the opcode, input name, axis, set-or-change choice and Python line, and the methods read those
 * instead of branching on the kind.
 */
#include "blockrunner/blocks/motion/VPMotionCoordinate.h"

#include "blockrunner/core/Blockrunner.h"

const CVPMotionCoordinate::Row &CVPMotionCoordinate::row(Kind kind)
{
    // Keep the rows in the order of Kind's values, which index them.
    static const Row rows[] = {
        {"motion_changexby", "DX", false, true, "%1.change_x_by(%2)"},
        {"motion_setx", "X", false, false, "%1.set_x(%2)"},
        {"motion_changeyby", "DY", true, true, "%1.change_y_by(%2)"},
        {"motion_sety", "Y", true, false, "%1.set_y(%2)"},
    };
    return rows[kind];
}

// m_number is built from m_row, so m_row must be declared before it in the class.
CVPMotionCoordinate::CVPMotionCoordinate(Kind kind, CBlockrunner *engine, QObject *parent)
    : CVPMotionBlock(engine, parent)
    , m_row(row(kind))
    , m_number(CVPInput::numberInput(CVPInput::tableText(m_row.input), 0, QString()))
{
    declare({&m_number});
}

void CVPMotionCoordinate::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    runCommandStep(done, yield, hasValue, trackGuid, true, [&] {
        const QPointF p = m_pEngine->getObjectPos();
        const double along = m_row.y ? p.y() : p.x();
        // From (10, 5) with the number 4, ChangeY goes to (10, 9) and SetY to (10, 4).
        const double to = m_row.change ? along + m_number.number : m_number.number;
        sendGoto(m_row.y ? p.x() : to, m_row.y ? to : p.y());
    });
}

QString CVPMotionCoordinate::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_row.python), {pythonNumber(m_number, language)});
}

void CVPMotionCoordinate::toScratch(QJsonObject &blocks)
{
    writeNumbers(blocks, QLatin1String(m_row.opcode), {&m_number});
}
