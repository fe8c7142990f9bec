#pragma once

#include <QWidget>

// The main window's custom tool-tip window (rich tool tips beside panels). Its
// pictures and texts come with the shared widgets; until then it stays hidden
// and shows nothing.
class CKVTooltip : public QWidget
{
    Q_OBJECT

public:
    explicit CKVTooltip(QWidget *parent = nullptr);
};
