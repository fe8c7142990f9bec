#pragma once

#include <QWidget>

// The frameless back frame of the main window (shown behind it while the
// window frame is dragged). Hidden until the window frame handling uses it.
class CBackFrame : public QWidget
{
    Q_OBJECT

public:
    CBackFrame();
};
