#pragma once

#include <QObject>

// The settings of the AI task scheduler ("pcAITaskSchedulerSetting", also a
// registered QML type): mode, automatic policy and tick interval, stored in
// the settings store's group "AIScheduler", and the current page's seed key.
// The getters answer this object's fields; a setter that accepts a value
// writes it here and to the store at once. GUI thread.
class CAITaskSchedulerSetting : public QObject
{
    Q_OBJECT

public:
    enum AITaskSchedulerMode { Manual = 0, Auto = 1 };
    Q_ENUM(AITaskSchedulerMode)
    enum AITaskAutoSchedulerModePolicy {
        RealTimeUpdate = 0,
        PresetTimeIntervalUpdate = 1,
        CustomTimeIntervalUpdate = 2
    };
    Q_ENUM(AITaskAutoSchedulerModePolicy)

    explicit CAITaskSchedulerSetting(QObject *parent = nullptr);

    Q_INVOKABLE int schedulerMode() const { return m_mode; }
    Q_INVOKABLE void setSchedulerMode(int mode);
    Q_INVOKABLE int autoSchedulerPolicy() const { return m_policy; }
    // RealTimeUpdate also takes the server's "airttimer" interval when it lies
    // in the bounds (3 when it is no number).
    Q_INVOKABLE void setAutoSchedulerPolicy(int policy);
    // Seconds; 3 to 999 (1 to 999 with the installation's "LocalAIModel"),
    // anything else is ignored.
    Q_INVOKABLE int timerInterval() const { return m_interval; }
    Q_INVOKABLE void setTimerInterval(int interval);
    // The current page's "seedKey", -1 without a page or when it is not set.
    Q_INVOKABLE int getSeedKey() const;
    Q_INVOKABLE void setSeedKey(int seedKey);
    // Auto, RealTimeUpdate, interval 3.
    Q_INVOKABLE void reset();

private:
    bool takeInterval(int interval);

    int m_mode = Auto;
    int m_policy = RealTimeUpdate;
    int m_interval = 3;
};
