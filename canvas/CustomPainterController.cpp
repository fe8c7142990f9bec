#include "canvas/CustomPainterController.h"

#include "util/KVLog.h"

#include <QVariantMap>

namespace {

int s_customPainterSeq = 0;

} // namespace

CCustomPainterController::CCustomPainterController() = default;

CCustomPainterController::~CCustomPainterController() = default;

bool CCustomPainterController::isEmpty() const
{
    return true;
}

bool CCustomPainterController::isCustomCatalog() const
{
    return false;
}

QVariant CCustomPainterController::getCustomPainterItems() const
{
    return QVariant(QVariantMap());
}

int CCustomPainterController::getMaxCustomPainterNumber() const
{
    return 0;
}

bool CCustomPainterController::addCustomPainter(const QString &name, int keepColor, const QString &sourcePath)
{
    Q_UNUSED(keepColor)
    Q_UNUSED(sourcePath)
    writeLog(QStringLiteral("custom brush \"%1\" not made: brushes come with the brush engine's canvas binding")
                 .arg(name));
    return false;
}

void CCustomPainterController::deleteCustomPainter(int index)
{
    writeLog(QStringLiteral("custom brush %1 not deleted: the catalogue is empty").arg(index));
}

void CCustomPainterController::renameCustomPainter(int index, const QString &name)
{
    Q_UNUSED(name)
    writeLog(QStringLiteral("custom brush %1 not renamed: the catalogue is empty").arg(index));
}

void CCustomPainterController::setCustomPainterSeq(int highest)
{
    s_customPainterSeq = highest;
}

int CCustomPainterController::customPainterSeq()
{
    return s_customPainterSeq;
}
