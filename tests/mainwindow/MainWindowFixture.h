#pragma once

#include "TestFixtures.h"

#include "app/KVAppInstance.h"
#include "app/KVAppSetting.h"

#include <framework/IFramework.h>

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

namespace mwtest {

// Collects the warnings the process prints about the program's QML files while
// it exists, so a test can fail on any of them.
class QmlMessageCatcher
{
public:
    QmlMessageCatcher() { s_previous = qInstallMessageHandler(&QmlMessageCatcher::handle); }
    ~QmlMessageCatcher() { qInstallMessageHandler(s_previous); }

    static QStringList messages()
    {
        QMutexLocker lock(&s_mutex);
        return s_messages;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg
            && (text.contains(QLatin1String("qrc:/qml")) || text.contains(QLatin1String(".qml:")))) {
            QMutexLocker lock(&s_mutex);
            s_messages.append(text);
        }
        if (s_previous)
            s_previous(type, context, text);
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
};

// The state the entry point leaves before it builds the main window: the
// installation files of the build and a started framework.
inline IFramework *startProgram()
{
    CKVAppSetting::setInstallationFolder(vmctest::binDir());
    CKVAppSetting::GetInstance();
    IFramework *framework = CreateFramework(0);
    framework->start(false, false);
    return framework;
}

// What the entry point releases after the event loop (the window went before).
inline void stopProgram()
{
    ReleaseFramework();
    CKVAppInstance::ReleaseInstance();
}

} // namespace mwtest
