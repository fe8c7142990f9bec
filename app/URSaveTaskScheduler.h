#pragma once

#include <QObject>

// Recent projects and their thumbnails ("urSaveTaskScheduler" in QML). The
// records are not kept yet: nothing is loaded.
class CURSaveTaskScheduler : public QObject
{
    Q_OBJECT

public:
    explicit CURSaveTaskScheduler(QObject *parent = nullptr);

    // Reloads the records of recently used projects; not available yet (logged).
    Q_INVOKABLE void loadRecords();
};
