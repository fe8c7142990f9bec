#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class CLayerListController;
class IChooseLayerHost;
class QMenu;
class QQmlContext;

// The canvas menu's submenu of the layers under the pointer: choosing one
// selects that layer alone and scrolls the layer panel to it.
class CKvChooseLayer : public QObject
{
    Q_OBJECT

public:
    CKvChooseLayer(IChooseLayerHost *window, QQmlContext *context);

    // Adds the submenu to `menu` for the objects at `point` (scene
    // coordinates), in the page's order; nothing without layers, a page or an
    // object there.
    void popupLayerMenu(QMenu *menu, const QPointF &point);

public slots:
    void layerActionClick();

private:
    CLayerListController *layerList() const;

    IChooseLayerHost *m_window;
    QPointer<QQmlContext> m_context;
};
