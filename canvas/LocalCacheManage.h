#pragma once

#include <QObject>

// The per-tool parameter cache, published to QML as "localCache". Its
// parameters come with the tool settings.
class CLocalCacheManage : public QObject
{
    Q_OBJECT

public:
    static CLocalCacheManage *GetInstance();

private:
    CLocalCacheManage() = default;
};
