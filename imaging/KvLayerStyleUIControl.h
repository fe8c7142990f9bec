#pragma once

#include <QObject>

class IKVMainWindow;
class QQmlContext;
class QQmlEngine;

// Controller of the layer-style panel, published to QML as "layerStyleUIControl". Its
// commands come with the image adjustments.
class CKvLayerStyleUIControl : public QObject
{
    Q_OBJECT

public:
    // Publishes itself in the context.
    CKvLayerStyleUIControl(IKVMainWindow *window, QQmlContext *context);

    void initQmlContext(QQmlContext *context);

private:
    IKVMainWindow *m_window;
};
