#include "app/SceneGraphChoice.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace SceneGraphChoice {

bool useSoftware(const QString &platformName, bool renderNode, const QByteArray &quickBackend,
                 const QByteArray &sceneDevice)
{
    if (!quickBackend.trimmed().isEmpty() || !sceneDevice.trimmed().isEmpty())
        return false;
    static const char *const kWithoutOpenGl[] = {"offscreen", "minimal", "linuxfb", "vnc", "vkkhrdisplay"};
    for (const char *name : kWithoutOpenGl) {
        if (platformName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return !renderNode;
}

bool hasRenderNode(const QString &driFolder)
{
    return !QDir(driFolder).entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System | QDir::Files)
                .isEmpty();
}

bool apply()
{
    if (!useSoftware(QGuiApplication::platformName(), hasRenderNode(), qgetenv("QT_QUICK_BACKEND"),
                     qgetenv("QMLSCENE_DEVICE")))
        return false;
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    return true;
}

} // namespace SceneGraphChoice
