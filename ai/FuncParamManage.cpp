#include "ai/FuncParamManage.h"

#include "net/http/NetworkUtility.h"
#include "net/http/ServerUrlTable.h"
#include "ui/KVFuncConfigModel.h"
#include "util/KVAppSetting.h"

#include <QJsonObject>

CFuncParamManage *CFuncParamManage::GetInstance()
{
    // Kept to the end of the process: readers hold its records.
    static CFuncParamManage *instance = new CFuncParamManage;
    return instance;
}

CFuncParamManage::CFuncParamManage()
{
    CServerUrlTable table;
    table.setUrl(CServerUrlTable::QueryParam,
                 CKVAppSetting::GetInstance()->getBackEndUrl() + QStringLiteral("/api/v1/common/queryparambyname"));
    m_network = new CNetworkUtility(table);
    m_network->setParent(this);
    connect(m_network, &CNetworkUtility::queryParamByName, this, &CFuncParamManage::onGetSysFuncParam);
}

void CFuncParamManage::loadSysFuncParam()
{
    for (const char *name : {"aifunctions", "activitie", "airttimer"})
        m_network->doQueryParamByName(QLatin1String(name), QStringLiteral("5"));
}

CKVFuncConfigModel *CFuncParamManage::getFuncConfigByName(const QString &strFuncName) const
{
    return m_records.value(strFuncName);
}

bool CFuncParamManage::getFuncEnable(const QString &strFuncName) const
{
    const CKVFuncConfigModel *record = m_records.value(strFuncName);
    return record && record->enabled;
}

QString CFuncParamManage::getFuncDetail(const QString &strFuncName) const
{
    const CKVFuncConfigModel *record = m_records.value(strFuncName);
    return record ? record->paramKey : QString();
}

QString CFuncParamManage::getFuncValue(const QString &strFuncName) const
{
    const CKVFuncConfigModel *record = m_records.value(strFuncName);
    return record ? record->paramValue : QString();
}

int CFuncParamManage::getCount() const
{
    return m_records.size();
}

void CFuncParamManage::onGetSysFuncParam(int retCode, const QJsonArray &arrParam)
{
    if (retCode != 0 || arrParam.isEmpty())
        return;
    for (const QJsonValue &element : arrParam) {
        const QJsonObject entry = element.toObject();
        const QString name = entry.value(QStringLiteral("name")).toVariant().toString();
        const QString instruct = entry.value(QStringLiteral("instruct")).toVariant().toString();
        const QString value = entry.value(QStringLiteral("value")).toVariant().toString();
        QString key;
        bool enabled = true;
        if (name == QLatin1String("aifunctions")) {
            key = instruct;
            bool number = false;
            const int level = value.toInt(&number, 10);
            enabled = number && level >= 1 && level <= 3;
        } else if (name == QLatin1String("activitie")) {
            key = name;
            enabled = !value.isEmpty();
            if (enabled)
                emit activitieIconChanged(value);
        } else if (name == QLatin1String("airttimer")) {
            key = name;
        }
        // The record replaced stays alive (a child of the store) for readers that hold it.
        auto *record = new CKVFuncConfigModel(key);
        record->setParent(this);
        record->setEnabled(enabled ? 1 : 0);
        record->setParamKey(instruct);
        record->setParamValue(value);
        m_records.insert(key, record);
    }
    emit loadSysFuncParamFinished();
}
