#pragma once

#include <QObject>

// The costume (animated-image frame) editor ("animatedController" in QML).
// Its editing comes with the visual-programming front end; nothing is offered yet.
class CKVAnimatedController : public QObject
{
    Q_OBJECT

public:
    explicit CKVAnimatedController(QObject *parent = nullptr);
};
