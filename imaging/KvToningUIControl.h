#pragma once

#include <QObject>

class IKVMainWindow;
class QQmlContext;
class QQmlEngine;

// Controller of the quick toning panel, published to QML as "toningUIControl". Its
// commands come with the image adjustments.
class CKvToningUIControl : public QObject
{
    Q_OBJECT

public:
    // Publishes itself in the context.
    CKvToningUIControl(IKVMainWindow *window, QQmlContext *context);

    void initQmlContext(QQmlContext *context);
    // panel true: the panel's "ThresholdImage", else the dialog's "ThresholdDialogImage".
    void registerImageProvider(QQmlEngine *engine, bool panel);

private:
    IKVMainWindow *m_window;
};
