#pragma once

#include <QObject>

// The page list and page play ("multiPageController" in QML). Its work comes
// with the documents subsystem; nothing is offered yet.
class CMultiPageController : public QObject
{
    Q_OBJECT

public:
    explicit CMultiPageController(QObject *parent = nullptr);
};
