#pragma once

#include <QObject>

// The formula editor panel of the math-formula object, published to QML as
// "eduController". Its panel work comes with the formula objects; nothing is
// offered yet.
class CKVEduController : public QObject
{
    Q_OBJECT

public:
    explicit CKVEduController(QObject *parent = nullptr);
};
