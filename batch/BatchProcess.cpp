#include "batch/BatchProcess.h"

namespace {
CBatchProcess *s_instance = nullptr;
}

CBatchProcess *CBatchProcess::GetInstance()
{
    if (!s_instance)
        s_instance = new CBatchProcess;
    return s_instance;
}

CBatchProcess *CBatchProcess::existingInstance()
{
    return s_instance;
}

void CBatchProcess::ReleaseInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
