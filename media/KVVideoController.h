#pragma once

#include <QObject>

// The video-object panel ("videoController" in QML). Its panel work comes
// with the media subsystem; nothing is offered yet.
class CKVVideoController : public QObject
{
    Q_OBJECT

public:
    explicit CKVVideoController(QObject *parent = nullptr);
};
