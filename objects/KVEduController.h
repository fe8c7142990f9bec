#pragma once

#include <QObject>
#include <QVariantMap>

class CKVRootObject;

// The formula editor panel of the math-formula object, published to QML as
// "eduController". Its panel work comes with the formula objects; nothing is
// offered yet.
//
// Seam `CKVEduController`, for Teaching objects II: nothing is offered.
class CKVEduController : public QObject
{
    Q_OBJECT

public:
    explicit CKVEduController(QObject *parent = nullptr);

    // Loads the selected teaching object's formula into the editor; not
    // available yet (logged).
    void updateFromObject(int objectType, const QVariantMap &firstSetting, CKVRootObject *object);
};
