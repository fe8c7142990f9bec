#pragma once

#include <QObject>
#include <QPointer>

class IKVMainWindow;
class QQmlContext;

// The pop-up chooser of the layers under the cursor. The menu comes with the
// canvas context menus.
class CKvChooseLayer : public QObject
{
    Q_OBJECT

public:
    CKvChooseLayer(IKVMainWindow *window, QQmlContext *context);

private:
    IKVMainWindow *m_window;
    QPointer<QQmlContext> m_context;
};
