#pragma once

// Which scene graph the program's Qt Quick views draw with. On a display
// without a graphics device (an offscreen or framebuffer platform, or a
// machine with no render node, where OpenGL is a processor rasteriser) the
// software scene graph draws the same QML for a fraction of the start-up
// cost, and an offscreen platform has no OpenGL context to give at all.
// A backend the user names (QT_QUICK_BACKEND, QMLSCENE_DEVICE) is kept.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace SceneGraphChoice {

// The decision alone: the Qt platform plug-in's name, whether a graphics
// render node is present, the user's backend names.
bool useSoftware(const QString &platformName, bool hasRenderNode, const QByteArray &quickBackend,
                 const QByteArray &sceneDevice);

// Whether a graphics render node (/dev/dri/renderD*, card*) is there.
bool hasRenderNode(const QString &driFolder = QStringLiteral("/dev/dri"));

// The Qt platform plug-in a start will use, read before the application
// object exists: a "-platform" argument, else QT_QPA_PLATFORM (its first
// entry, options dropped), else the desktop's default, "xcb".
QString platformBeforeStart(const QStringList &arguments, const QByteArray &platformVariable);

// Applies the choice before QApplication is made. True when it chose the
// software scene graph: then no OpenGL context is shared between views either
// (Qt would make one at start, loading a processor rasteriser for nothing),
// and on X the windows are made without OpenGL.
bool prepare(int argc, char *argv[]);

// Whether a start that kept the OpenGL scene graph takes the software one
// after all: no backend named by the user and no OpenGL context to be had
// (a display without GLX, a driver that refuses), where the first Qt Quick
// view would otherwise end the program. `openGlContext` is asked only when
// its answer decides.
bool fallBack(bool softwareChosen, const QByteArray &quickBackend, const QByteArray &sceneDevice,
              const std::function<bool()> &openGlContext);

// Whether an OpenGL context can be made: the shared one the application
// object made, else one made to find out.
bool openGlContextAvailable();

// Applies the fall-back once the application object exists and before the
// first Qt Quick view; `softwareChosen` is what prepare() returned. True when
// it fell back.
bool settle(bool softwareChosen);

} // namespace SceneGraphChoice
