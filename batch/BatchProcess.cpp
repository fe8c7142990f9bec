#include "batch/BatchProcess.h"

namespace {
CBatchProcess *s_batchProcess = nullptr;
}

CBatchProcess *CBatchProcess::GetInstance()
{
    if (!s_batchProcess)
        s_batchProcess = new CBatchProcess;
    return s_batchProcess;
}

CBatchProcess *CBatchProcess::existingInstance()
{
    return s_batchProcess;
}

void CBatchProcess::ReleaseInstance()
{
    delete s_batchProcess;
    s_batchProcess = nullptr;
}
