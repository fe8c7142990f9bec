#include "ai/FuncParamManage.h"

CFuncParamManage *CFuncParamManage::GetInstance()
{
    static CFuncParamManage instance;
    return &instance;
}
