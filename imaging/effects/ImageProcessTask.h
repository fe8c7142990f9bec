#pragma once

#include <QRunnable>

#include <functional>

// One piece of long image work (a picture load) for the global thread pool:
// runs its callable once and is deleted by the pool afterwards.
class ImageProcessTask : public QRunnable
{
public:
    explicit ImageProcessTask(std::function<void()> work);

    void run() override;

private:
    std::function<void()> m_work;
};
