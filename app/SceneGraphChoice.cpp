/*
 * Decides between the OpenGL and the software scene graph in two steps. prepare() runs before the
 * application object exists and judges by platform name, graphics device and environment; settle()
 * runs after it and turns to software if no OpenGL context can be had. The decisions themselves
 * are in useSoftware() and fallBack(), which take all they need as arguments, so they can be run
 * without a display.
 */
#include "app/SceneGraphChoice.h"

#include <QDir>
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace SceneGraphChoice {

bool useSoftware(const QString &platformName, bool renderNode, const QByteArray &quickBackend,
                 const QByteArray &sceneDevice)
{
    // Checked first, so a backend named by the user outweighs both the platform and the missing
    // device. A value of blanks counts as not named.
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
    // Device nodes are listed only with QDir::System. A folder that does not exist gives an empty
    // list and so counts as no device.
    return !QDir(driFolder).entryList({QStringLiteral("renderD*"), QStringLiteral("card*")}, QDir::System | QDir::Files)
                .isEmpty();
}

QString platformBeforeStart(const QStringList &arguments, const QByteArray &platformVariable)
{
    QString platform;
    // The last matching argument wins: "-platform xcb --platform=offscreen" gives "offscreen". A
    // "-platform" at the very end has no value and is passed over.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if ((argument == QLatin1String("-platform") || argument == QLatin1String("--platform"))
            && i + 1 < arguments.size())
            platform = arguments.at(i + 1);
        else if (argument.startsWith(QLatin1String("-platform=")) || argument.startsWith(QLatin1String("--platform=")))
            platform = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
    }
    if (platform.isEmpty())
        platform = QString::fromLocal8Bit(platformVariable);
    // "name:option=value" or a list "first;second": the first name.
    platform = platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0).trimmed();
    return platform.isEmpty() ? QStringLiteral("xcb") : platform;
}

bool prepare(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // The application object has not parsed the command line yet, so it is read here; argv[0], the
    // program's name, is left out.
    const QString platform = platformBeforeStart(arguments, qgetenv("QT_QPA_PLATFORM"));
    if (!useSoftware(platform, hasRenderNode(), qgetenv("QT_QUICK_BACKEND"), qgetenv("QMLSCENE_DEVICE"))) {
        // Views that draw with OpenGL share one context.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return false;
    }
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    // Nor is OpenGL asked for when X windows are made: the X platform would
    // pick each window's visual through GLX, loading the processor
    // rasteriser's driver and compiler. A choice of the user's is kept.
    if (platform == QLatin1String("xcb") && qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    return true;
}

bool fallBack(bool softwareChosen, const QByteArray &quickBackend, const QByteArray &sceneDevice,
              const std::function<bool()> &openGlContext)
{
    // Software already chosen leaves nothing to fall back to. These tests come first because
    // asking for a context may mean making one.
    if (softwareChosen || !quickBackend.trimmed().isEmpty() || !sceneDevice.trimmed().isEmpty())
        return false;
    return !openGlContext();
}

bool openGlContextAvailable()
{
    // Made at start when views share a context: asking it costs nothing.
    if (const QOpenGLContext *shared = QOpenGLContext::globalShareContext())
        return shared->isValid();
    // The probe is released on return; only the answer is kept.
    QOpenGLContext probe;
    return probe.create();
}

bool settle(bool softwareChosen)
{
    // openGlContextAvailable is handed over uncalled, so fallBack() decides whether it runs.
    if (!fallBack(softwareChosen, qgetenv("QT_QUICK_BACKEND"), qgetenv("QMLSCENE_DEVICE"), openGlContextAvailable))
        return false;
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    return true;
}

} // namespace SceneGraphChoice
