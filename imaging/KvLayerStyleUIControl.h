#pragma once

#include <QObject>

class CKVMainWindow;
class QQmlContext;
class QQmlEngine;

// Controller of the layer-style panel, published to QML as "layerStyleUIControl". Its
// commands come with the image adjustments.
class CKvLayerStyleUIControl : public QObject
{
    Q_OBJECT

public:
    // Publishes itself in the context.
    CKvLayerStyleUIControl(CKVMainWindow *window, QQmlContext *context);

    void initQmlContext(QQmlContext *context);

private:
    CKVMainWindow *m_window;
};
