#pragma once

#include <QJsonArray>
#include <QMap>
#include <QObject>
#include <QString>

class CKVFuncConfigModel;
class CNetworkUtility;

// The store of the back end's function parameters ("funcParamController" in
// QML): which online functions are switched on, with a value and an
// instruction text each. It asks for them itself (loadSysFuncParam, which
// the main window calls once it has connected loadSysFuncParamFinished) over
// a request layer of its own. Records stay alive for the program's life, so
// a pointer a reader took stays valid after a reload. GUI thread.
class CFuncParamManage : public QObject
{
    Q_OBJECT

public:
    static CFuncParamManage *GetInstance();

    // Asks the back end for the parameters the program reads ("aifunctions",
    // "activitie", "airttimer"); each answer reaches onGetSysFuncParam.
    void loadSysFuncParam();

    Q_INVOKABLE CKVFuncConfigModel *getFuncConfigByName(const QString &strFuncName) const;
    Q_INVOKABLE bool getFuncEnable(const QString &strFuncName) const;
    Q_INVOKABLE QString getFuncDetail(const QString &strFuncName) const;
    Q_INVOKABLE QString getFuncValue(const QString &strFuncName) const;
    int getCount() const;

public slots:
    void onGetSysFuncParam(int retCode, const QJsonArray &arrParam);

signals:
    // After each successful, non-empty load.
    void loadSysFuncParamFinished();
    // The activity button's icon address (a non-empty "activitie" value).
    void activitieIconChanged(const QString &url);

private:
    CFuncParamManage();

    CNetworkUtility *m_network = nullptr;
    QMap<QString, CKVFuncConfigModel *> m_records;
};
