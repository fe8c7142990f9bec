#pragma once

#include <QObject>
#include <QString>

// The costume (animated-image frame) editor ("animatedController" in QML).
// Its editing comes with the visual-programming front end; until then it
// keeps no costume list and no object settings.
class CKVAnimatedController : public QObject
{
    Q_OBJECT

public:
    explicit CKVAnimatedController(QObject *parent = nullptr);

    // A setting an animated image reported ("idImagePlay", "idLoopCount",
    // "idShiftInterval"); ignored until the editor has its properties.
    void objectSettingChanged(const QString &id, const QString &value);
    // Rebuilds the costume list from the selected animated image; not available yet (logged).
    void loadPortraitList();
};
