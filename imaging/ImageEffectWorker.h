#pragma once

#include <QObject>

class IKVMainWindow;

// Applies image-effect commands to the selected image through the image worker
// thread. The effect commands come with the image adjustments.
class CImageEffectWorker : public QObject
{
    Q_OBJECT

public:
    explicit CImageEffectWorker(IKVMainWindow *window);
    IKVMainWindow *mainWindow() const { return m_window; }

private:
    IKVMainWindow *m_window;
};
