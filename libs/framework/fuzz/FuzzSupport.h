#pragma once

// What both harnesses share: a headless application, the framework with the
// program's own object factory (every kind it makes, so each kind's loader is
// fuzzed), and quiet logs.

#include "framework/framework.h"

#include "app/KVCallback.h"

#include <kvobjects/kvobjects.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLoggingCategory>

namespace vmcfuzz {

inline CKvCallback &callback()
{
    static CKvCallback instance;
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
    GetFramework()->setObjectCallback(&callback());
}

// Nothing outlives an input: the program's factory keeps no state.
inline void endInput()
{
}

} // namespace vmcfuzz
