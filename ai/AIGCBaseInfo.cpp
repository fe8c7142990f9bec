#include "ai/AIGCBaseInfo.h"

CAIGCBaseInfo::CAIGCBaseInfo(QObject *parent)
    : QObject(parent)
{
}
