#include "mainwindow/BackFrame.h"

CBackFrame::CBackFrame()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool)
{
    hide();
}
