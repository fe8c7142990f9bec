#pragma once

#include <QObject>
#include <QPointer>

class CKVMainWindow;
class QQmlContext;

// The pop-up chooser of the layers under the cursor. The menu comes with the
// canvas context menus.
class CKvChooseLayer : public QObject
{
    Q_OBJECT

public:
    CKvChooseLayer(CKVMainWindow *window, QQmlContext *context);

private:
    CKVMainWindow *m_window;
    QPointer<QQmlContext> m_context;
};
