#pragma once

#include <QObject>

// The store of server parameters, published to QML as "funcParamController".
// The parameters come with the AI painting's network requests; until then
// nothing is loaded and loadSysFuncParamFinished is never sent.
//
// Seam `CFuncParamManage`, for AI painting I: nothing is loaded and `loadSysFuncParamFinished` is
// never sent.
class CFuncParamManage : public QObject
{
    Q_OBJECT

public:
    static CFuncParamManage *GetInstance();

signals:
    void loadSysFuncParamFinished();

private:
    CFuncParamManage() = default;
};
