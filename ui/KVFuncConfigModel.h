#pragma once

#include <QObject>
#include <QString>

// One server-defined function parameter, as the function-parameter service
// read it. GUI thread; readers read the fields directly.
class CKVFuncConfigModel : public QObject
{
public:
    explicit CKVFuncConfigModel(const QString &name);

    void setParamKey(const QString &key) { paramKey = key; }
    void setParamValue(const QString &value) { paramValue = value; }
    void setEnabled(int value) { enabled = value; }

    const QString name;
    QString paramKey;
    QString paramValue;
    int enabled = 0;
};
