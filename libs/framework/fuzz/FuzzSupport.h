#pragma once

// What both harnesses share: a headless application, the framework with an
// object factory that makes the library's picture kind (so records reach the
// image store and its decoders) and keeps every other kind as a placeholder,
// and quiet logs.

#include "framework/framework.h"

#include "FakeCallbacks.h"

#include <kvobjects/kvobjects.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLoggingCategory>

namespace vmcfuzz {

inline fwtest::RecordingCallback &callback()
{
    static fwtest::RecordingCallback instance;
    return instance;
}

inline void start()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // Fonts are set up once, here, not inside the first input.
    QFontMetrics(QFont()).height();
    CreateFramework(0);
    callback().streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
        return type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
    };
    callback().creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    };
    GetFramework()->setObjectCallback(&callback());
}

// The factory's call log would grow with every input.
inline void endInput()
{
    callback().log.clear();
}

} // namespace vmcfuzz
