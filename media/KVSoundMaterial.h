#pragma once

#include <QObject>

// Analyses and previews sound materials ("soundMaterial" in QML). Nothing is
// analysed or played yet, so its signals are never sent.
//
// Seam `CKVSoundMaterial`, for Media I: nothing is analysed or played, so its signals are never
// sent.
class CKVSoundMaterial : public QObject
{
    Q_OBJECT

public:
    explicit CKVSoundMaterial(QObject *parent = nullptr);

signals:
    void analizedResult(bool bSuccess, QString strPath, int nIndex, QString strKey, qint64 duration);
    void isPlayingChanged(bool bPlaying, QString strPath, int nIndex, QString strKey);
};
