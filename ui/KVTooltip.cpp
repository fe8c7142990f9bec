#include "ui/KVTooltip.h"

CKVTooltip::CKVTooltip(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    hide();
}
