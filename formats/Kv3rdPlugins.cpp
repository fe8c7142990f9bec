#include "formats/Kv3rdPlugins.h"

#include "ui/ObjectListModel.h"

#include <QQmlContext>

CKv3rdPlugins::CKv3rdPlugins(QWidget *window)
    : m_window(window)
    , m_allPlugins(new CObjectListModel(this))
    , m_recentPlugins(new CObjectListModel(this))
{
}

CKv3rdPlugins::~CKv3rdPlugins() = default;

void CKv3rdPlugins::initQmlContext(QQmlContext *context, const QString &)
{
    if (!context)
        return;
    context->setContextProperty(QStringLiteral("allPluginsModel"), m_allPlugins);
    context->setContextProperty(QStringLiteral("recentPluginsModel"), m_recentPlugins);
}
