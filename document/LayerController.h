#pragma once

#include <QObject>

class CKVRootObject;

// Answers the canvas context menu whether a page object carries a layer style
// with an effect in force. Made on the stack while the menu is built; no state.
class CLayerController : public QObject
{
    Q_OBJECT

public:
    explicit CLayerController(QObject *parent = nullptr);

    bool hasLayerStyle(CKVRootObject *obj) const;
};
