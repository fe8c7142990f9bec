#pragma once

#include <QObject>

// The sound-object panel ("soundController" in QML). Its panel work comes
// with the media subsystem; nothing is offered yet.
class CKVSoundController : public QObject
{
    Q_OBJECT

public:
    explicit CKVSoundController(QObject *parent = nullptr);
};
