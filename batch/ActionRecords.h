#pragma once

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

// The recorded actions as playback walks them and the action file stores
// them: groups of actions, each action an ordered list of steps, each step
// one batch command. Plain values, copied by value.

// One description line under a step: a label and a bool, int, double or text.
struct CActionParam
{
    QString name;
    QVariant value;
};

// One recorded batch command: the whole command map that is replayed and the
// lines the tree shows under the step.
struct CActionStep
{
    int id = 0;
    QString name;
    QVector<CActionParam> params;
    QMap<QString, QVariant> paraMap;
};

struct CActionItem
{
    int id = 0;
    QString name;
    QVector<CActionStep> steps;
};

struct CActionGroup
{
    int key = 0;
    QString name;
    QVector<CActionItem> actions;
};
