#pragma once

#include <QObject>
#include <QString>

class CKVRootObject;

// The sound-object panel ("soundController" in QML). Its panel work comes
// with the media subsystem; until then it keeps no object settings.
//
// Seam `CKVSoundController`, for Media I: `setRootObject` keeps only the selected object's key,
// `loadObjectSettings` logs; no object settings are kept.
class CKVSoundController : public QObject
{
    Q_OBJECT

public:
    explicit CKVSoundController(QObject *parent = nullptr);

    // A setting the selected sound object reported (position, duration,
    // play state, full screen); ignored until the panel has its properties.
    void objectSettingChanged(const QString &id, const QString &value);
    // The selected object (null: none); only its key is kept until the panel exists.
    void setRootObject(CKVRootObject *obj);
    QString rootObjectKey() const { return m_rootKey; }
    // Loads a sound object's settings report into the panel; not available yet (logged).
    void loadObjectSettings(const QString &json);

private:
    QString m_rootKey;
};
