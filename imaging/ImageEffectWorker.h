#pragma once

#include <QObject>

class CKVMainWindow;

// Applies image-effect commands to the selected image through the image worker
// thread. The effect commands come with the image adjustments.
class CImageEffectWorker : public QObject
{
    Q_OBJECT

public:
    explicit CImageEffectWorker(CKVMainWindow *window);
    CKVMainWindow *mainWindow() const { return m_window; }

private:
    CKVMainWindow *m_window;
};
