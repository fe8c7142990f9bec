#pragma once

#include <QPointer>
#include <QWidget>

// The floating tool bar of the material lists, one per process. Its buttons
// come with the material library; until then it stays hidden and empty.
class MaterialListToolbar : public QWidget
{
    Q_OBJECT

public:
    // Creates the tool bar with this parent on the first call (or after the
    // last one was deleted with its parent); answers the same one afterwards.
    static MaterialListToolbar *GetInstance(QWidget *parent = nullptr);

private:
    explicit MaterialListToolbar(QWidget *parent);
    static QPointer<MaterialListToolbar> s_instance;
};
