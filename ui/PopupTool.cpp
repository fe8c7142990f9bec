#include "ui/PopupTool.h"

CPopupTool::CPopupTool(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    hide();
}
