#pragma once

#include <QObject>

// The settings of the AI task scheduler, a registered QML type. Nothing is
// offered yet.
//
// Seam `CAITaskSchedulerSetting`, for AI painting I: nothing is offered.
class CAITaskSchedulerSetting : public QObject
{
    Q_OBJECT

public:
    explicit CAITaskSchedulerSetting(QObject *parent = nullptr);
};
