#include "mainwindow/KVMainWindow.h"

#include "util/UtilFunction.h"

CKVMainWindow::CKVMainWindow(QWidget *parent)
    : QWidget(parent)
{
}

int CKVMainWindow::getNumberStep(int curNumber)
{
    return UtilFunction::getNumberStep(curNumber);
}
