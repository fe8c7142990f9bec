/*
 * Keeps the tool bar in a QPointer, which turns null when the widget is deleted, so GetInstance
 * can build another.
 */
#include "materials/MaterialListToolbar.h"

QPointer<MaterialListToolbar> MaterialListToolbar::s_instance;

MaterialListToolbar *MaterialListToolbar::GetInstance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new MaterialListToolbar(parent);
    return s_instance;
}

MaterialListToolbar::MaterialListToolbar(QWidget *parent)
    : QWidget(parent)
{
    hide();
}
