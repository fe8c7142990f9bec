#pragma once

#include <QObject>

// The visual-programming panel ("vpController" in QML): block palettes,
// program storage and running. No program can run yet.
class CKVVPController : public QObject
{
    Q_OBJECT

public:
    explicit CKVVPController(QObject *parent = nullptr);

    // Stops the running programs of the current document; none can run yet.
    Q_INVOKABLE void stopVPProgram(bool bRefresh);
};
