#pragma once

#include <QPushButton>

// A small dark button that tells the user the animated portrait was saved:
// a tick icon from the common skin and the translated "Save OK".
class CPortraitSaveBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit CPortraitSaveBtn(QWidget *parent = nullptr);

    // The icon's file as a local path ("file:///" URLs of the skin resolved).
    static QString iconPath();
};
