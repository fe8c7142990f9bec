/*
 * Builds a submenu with one action per object found under a point, and turns a click on an action
 * into a selection in the layer list. Each action carries its object as a bare pointer, so the
 * click handler checks it against the current page before using it. The layer list is looked up in
 * the QML context on each call rather than stored, and everything stops quietly when it is not
 * there.
 */
#include "document/KvChooseLayer.h"

#include "document/ChooseLayerHost.h"
#include "document/LayerListController.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QQmlContext>

CKvChooseLayer::CKvChooseLayer(IChooseLayerHost *window, QQmlContext *context)
    : m_window(window)
    , m_context(context)
{
}

CLayerListController *CKvChooseLayer::layerList() const
{
    if (!m_context)
        return nullptr;
    return qobject_cast<CLayerListController *>(
        m_context->contextProperty(QStringLiteral("layerListController")).value<QObject *>());
}

void CKvChooseLayer::popupLayerMenu(QMenu *menu, const QPointF &point)
{
    CLayerListController *layers = layerList();
    IKvPage *page = layers ? layers->currentPage() : nullptr;
    if (!menu || !page || layers->layerCount() <= 0)
        return;
    // Tested before the submenu is made, so an empty spot adds no empty entry.
    const QList<CKVRootObject *> objects = page->objectsAt(point);
    if (objects.isEmpty())
        return;
    auto *chooser = new QMenu(menu);
    chooser->setStyleSheet(CLayerListController::layerMenuStyleSheet(2));
    CKVTranslator *translator = CKVTranslator::GetInstance();
    const QString title = translator ? translator->getString(QStringLiteral("IDS_CURRENT_POS_LAYER"),
                                                             QStringLiteral("current pos layer"))
                                     : QStringLiteral("current pos layer");
    chooser->setTitle(title);
    menu->addMenu(chooser);
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // The limit scales with the setting: a ratio of 1.5 allows 330 pixels.
    const int widest = int((setting ? setting->getObjectWidthRatio() : 1.0) * 220);
    const QFontMetrics metrics(chooser->font());
    for (CKVRootObject *obj : objects) {
        if (!obj)
            continue;
        QString text = layers->getLayerName(obj);
        // Two spaces per enclosing group, so an object in a group within a group is indented by
        // four. This comes before the width test so that the indent counts too.
        for (CKVRootObject *group = obj->parentObject(); group; group = group->parentObject())
            text.prepend(QStringLiteral("  "));
        if (metrics.horizontalAdvance(text) > widest)
            text = metrics.elidedText(text, Qt::ElideRight, widest);
        QAction *action = chooser->addAction(text);
        action->setData(QVariant::fromValue(static_cast<void *>(obj)));
        connect(action, &QAction::triggered, this, &CKvChooseLayer::layerActionClick);
    }
}

void CKvChooseLayer::layerActionClick()
{
    auto *action = qobject_cast<QAction *>(sender());
    CLayerListController *layers = layerList();
    if (!action || !layers)
        return;
    // The object may have been deleted since the menu was built, so the pointer is merely compared
    // until the page is found to contain it.
    auto *obj = static_cast<CKVRootObject *>(action->data().value<void *>());
    // The object must still be on the current page.
    IKvPage *page = layers->currentPage();
    if (!obj || !page || !page->getAllObjects().contains(obj)
        || (m_window && m_window->getSelectedObject() == obj))
        return;
    layers->selectLayer(obj, false, true);
}
