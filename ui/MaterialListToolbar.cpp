/*
 * Hosts a QML scene in a frameless widget that starts hidden, with at most one alive at a time.
 * The window registers its context hook first; the constructor then fills the scene's context and
 * only after that loads the scene. The instance pointer clears itself when the widget is deleted,
 * so it cannot dangle.
 */
#include "ui/MaterialListToolbar.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/IFramework.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QVBoxLayout>

#include <cmath>

QPointer<MaterialListToolbar> MaterialListToolbar::s_instance;

namespace {

MaterialListToolbar::ContextSetup &contextSetup()
{
    static MaterialListToolbar::ContextSetup setup;
    return setup;
}

} // namespace

MaterialListToolbar *MaterialListToolbar::GetInstance(QWidget *parent)
{
    if (!s_instance && parent)
        s_instance = new MaterialListToolbar(parent);
    return s_instance;
}

void MaterialListToolbar::setContextSetup(ContextSetup setup)
{
    contextSetup() = std::move(setup);
}

MaterialListToolbar::MaterialListToolbar(QWidget *parent)
    : QWidget(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    installEventFilter(this);
    IFramework *framework = GetFramework();
    // Rounds to the nearest whole scale but not below 1: 1.5 gives floor(2.0) = 2, while 0.3 gives
    // 0 and is lifted to 1.
    m_scale = framework ? qMax(1, int(std::floor(double(framework->getScale()) + 0.5))) : 1;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QQuickWidget(this);
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qml/imports"));
    QQmlContext *context = m_view->rootContext();
    context->setContextProperty(QStringLiteral("appTranslator"), CKVTranslator::GetInstance());
    context->setContextProperty(QStringLiteral("appSetting"), CKVAppSetting::GetInstance());
    // The hook has to run before setSource, because loading the scene evaluates bindings that look
    // these names up. An empty hook is skipped.
    if (const ContextSetup &setup = contextSetup())
        setup(context);
    m_view->setSource(QUrl(QStringLiteral("qrc:///qml/KvRightAddObjectMaterialListToolbar.qml")));
    m_view->setGeometry(0, 0, 50, 50);
    m_view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_view->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_view->setClearColor(Qt::transparent);
    layout->addWidget(m_view);
    setFixedSize(36 * m_scale, 200 * m_scale);
    hide();
}

QRect MaterialListToolbar::getGeometryRect()
{
    m_rect = QRect(QPoint(x(), y()), QPoint(x() + width(), y() + height()));
    return m_rect;
}

void MaterialListToolbar::keyPressEvent(QKeyEvent *event)
{
    if (QWidget *window = parentWidget())
        QCoreApplication::sendEvent(window, event);
    else
        QWidget::keyPressEvent(event);
}

void MaterialListToolbar::closeEvent(QCloseEvent *event)
{
    // The view goes once control is back in the event loop; nothing here deletes the bar itself.
    // The QPointer then reads null, which a second close relies on.
    if (m_view)
        m_view->deleteLater();
    event->accept();
}
