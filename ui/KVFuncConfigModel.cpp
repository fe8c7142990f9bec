/*
 * Sets the const name once; the setters fill the other fields.
 */
#include "ui/KVFuncConfigModel.h"

CKVFuncConfigModel::CKVFuncConfigModel(const QString &functionName)
    : QObject(nullptr)
    , name(functionName)
{
}
