#pragma once

#include <QThread>

// The image worker thread of the effect features. The main window creates it
// (not started) and deletes it at teardown; the effects start it.
class CImageWorker : public QThread
{
    Q_OBJECT

public:
    explicit CImageWorker(QObject *parent = nullptr);
    ~CImageWorker() override;

signals:
    void notifyImageProcessing(int state);
};
