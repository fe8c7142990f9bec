#pragma once

#include <QObject>
#include <QString>

// The video-object panel ("videoController" in QML). Its panel work comes
// with the media subsystem; until then it keeps no object settings.
//
// Seam `CKVVideoController`, for Media II: keeps no object settings (`loadObjectSettings` logs).
class CKVVideoController : public QObject
{
    Q_OBJECT

public:
    explicit CKVVideoController(QObject *parent = nullptr);

    // A setting the selected video object reported (position, duration,
    // play state, full screen); ignored until the panel has its properties.
    void objectSettingChanged(const QString &id, const QString &value);
    // Loads a video object's settings report into the panel; not available yet (logged).
    void loadObjectSettings(const QString &json);
};
