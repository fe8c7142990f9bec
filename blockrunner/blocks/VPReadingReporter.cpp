#include "blockrunner/blocks/VPReadingReporter.h"

#include "blockrunner/blocks/looks/VPLooksHeight.h"
#include "blockrunner/blocks/looks/VPLooksWidth.h"
#include "blockrunner/blocks/motion/VPMotionXPosition.h"
#include "blockrunner/blocks/motion/VPMotionYPosition.h"
#include "blockrunner/blocks/sensing/VPSensingMouseX.h"
#include "blockrunner/blocks/sensing/VPSensingMouseY.h"
#include "blockrunner/core/Blockrunner.h"

namespace {

// The table.
const CVPReadingReporter::Kind kXPosition{
    [](CBlockrunner &e) { return double(e.getObjectPos().x()); }, "%1.value_pos_x()",
    "motion_xposition"};
const CVPReadingReporter::Kind kYPosition{
    [](CBlockrunner &e) { return double(e.getObjectPos().y()); }, "%1.value_pos_y()",
    "motion_yposition"};
const CVPReadingReporter::Kind kHeight{
    [](CBlockrunner &e) { return double(e.getObjectSize().height()); }, "%1.value_height()",
    "looks_size"};
const CVPReadingReporter::Kind kWidth{
    [](CBlockrunner &e) { return double(e.getObjectSize().width()); }, "%1.value_width()",
    "looks_size"};
const CVPReadingReporter::Kind kMouseX{
    [](CBlockrunner &e) { return double(e.getMousePos().x()); }, "%1.value_mouse_pos_x()",
    "sensing_mousex"};
const CVPReadingReporter::Kind kMouseY{
    [](CBlockrunner &e) { return double(e.getMousePos().y()); }, "%1.value_mouse_pos_y()",
    "sensing_mousey"};

} // namespace

CVPReadingReporter::CVPReadingReporter(CBlockrunner *engine, QObject *parent, const Kind &kind)
    : CVPLibraryBlock(engine, parent)
    , m_kind(kind)
{
}

void CVPReadingReporter::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    value = m_kind.read(*m_pEngine);
    done = true;
    yield = false;
    hasValue = true;
}

QString CVPReadingReporter::code(const QString &language)
{
    return pythonLine(language, QLatin1String(m_kind.python));
}

void CVPReadingReporter::toScratch(QJsonObject &blocks)
{
    writeBlock(blocks, QLatin1String(m_kind.opcode), QJsonObject(), QJsonObject(), {});
}

CVPMotionXPosition::CVPMotionXPosition(CBlockrunner *engine, QObject *parent)
    : CVPReadingReporter(engine, parent, kXPosition)
{
}

CVPMotionYPosition::CVPMotionYPosition(CBlockrunner *engine, QObject *parent)
    : CVPReadingReporter(engine, parent, kYPosition)
{
}

CVPLooksHeight::CVPLooksHeight(CBlockrunner *engine, QObject *parent)
    : CVPReadingReporter(engine, parent, kHeight)
{
}

CVPLooksWidth::CVPLooksWidth(CBlockrunner *engine, QObject *parent)
    : CVPReadingReporter(engine, parent, kWidth)
{
}

CVPSensingMouseX::CVPSensingMouseX(CBlockrunner *engine, QObject *parent)
    : CVPReadingReporter(engine, parent, kMouseX)
{
}

CVPSensingMouseY::CVPSensingMouseY(CBlockrunner *engine, QObject *parent)
    : CVPReadingReporter(engine, parent, kMouseY)
{
}
