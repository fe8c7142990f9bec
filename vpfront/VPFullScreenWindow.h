#pragma once

#include <QDialog>

class CKVRootObject;

// The full-screen run window: a frameless dialog showing the current page
// while its programs run. It opens nothing yet and logs the request.
class CVPFullScreenWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CVPFullScreenWindow(QWidget *parent = nullptr);

    // mode 0: the page; another mode shows `object` alone.
    void enterFullScreen(int mode, CKVRootObject *object);

signals:
    void eventMouseMove(QPoint &pos);
};
