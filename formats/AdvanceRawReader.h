#pragma once

#include <QString>
#include <QThread>

// The camera-RAW reader thread, owned by the main window and started by the
// RAW import (which comes with the file formats).
class CAdvanceRawReader : public QThread
{
    Q_OBJECT

public:
    explicit CAdvanceRawReader(QObject *parent = nullptr);
    ~CAdvanceRawReader() override;

signals:
    // A user-visible text.
    void notifyFailedMessage(const QString &message);
};
