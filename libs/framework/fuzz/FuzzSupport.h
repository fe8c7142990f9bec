#pragma once

// What the harnesses share: a headless application, the framework with an
// object factory, and quiet logs. The framework's own harnesses make only the
// library's picture kind (so records reach the image store and its decoders)
// and keep every other kind as a placeholder; the program's harnesses pass the
// program's table of every kind.

#include "framework/framework.h"

#include "FakeCallbacks.h"

#include <kvobjects/kvobjects.h>

#include <QApplication>
#include <QHash>
#include <QFontMetrics>
#include <QLoggingCategory>

namespace vmcfuzz {

inline fwtest::RecordingCallback &callback()
{
    static fwtest::RecordingCallback instance;
    return instance;
}

// Makes a new object of a type and kind, or null for a placeholder.
using ObjectFactory = CKVRootObject *(*)(int type, int kind, bool isNew, IKvPage *page);

// Pictures, animated images, and the sound and video objects (which play
// nothing without a file).
inline CKVRootObject *libraryKinds(int type, int kind, bool isNew, IKvPage *page)
{
    switch (type) {
    case OT_IMAGE:
        return createObject_image(0, kind, isNew, page);
    case OT_ANIMATED_IMAGE:
        return createObject_animatedImage(0, kind, isNew);
    case OT_SOUND:
        return createObject_soundObject(0, kind, isNew);
    case OT_VIDEO:
        return createObject_videoObject(0, kind, isNew);
    default:
        return nullptr;
    }
}

inline ObjectFactory &factory()
{
    static ObjectFactory current = &libraryKinds;
    return current;
}

inline void start(ObjectFactory make = &libraryKinds)
{
    factory() = make;
    // The same hashing in every run: a run with a given seed can be repeated.
    qSetGlobalQHashSeed(0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
    // VMC_FUZZ_VERBOSE=1 keeps the log, to see what one input does.
    if (!qEnvironmentVariableIsSet("VMC_FUZZ_VERBOSE")) {
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    }
    // Fonts are set up once, here, not inside the first input.
    QFontMetrics(QFont()).height();
    CreateFramework(0);
    callback().streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
        return factory()(type, int(kind), false, page);
    };
    callback().creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
        return factory()(type, int(kind), isNew, page);
    };
    GetFramework()->setObjectCallback(&callback());
}

// The factory's call log would grow with every input.
inline void endInput()
{
    callback().log.clear();
}

} // namespace vmcfuzz
