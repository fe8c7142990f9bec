#include "canvas/LocalCacheManage.h"

CLocalCacheManage *CLocalCacheManage::GetInstance()
{
    static CLocalCacheManage instance;
    return &instance;
}
