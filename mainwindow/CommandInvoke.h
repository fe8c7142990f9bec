#pragma once

#include "util/KVLog.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QObject>

// Runs target's invokable method of this signature ("copy()",
// "doCutCanvasImpl(int,int,int,int)") when it has one; otherwise logs that the
// command is not available yet and answers false. Commands of features that
// come later are reached this way, so that they start to work as soon as the
// method exists.
//
// Seam commands the window calls by name (`invokeCommandIfPresent`), for main window commands
// of later subsystems: a command the window does not have yet is logged as "<signature>: not
// available yet".
inline bool invokeCommandIfPresent(QObject *target, const char *signature, QGenericArgument a0 = QGenericArgument(),
                                   QGenericArgument a1 = QGenericArgument(),
                                   QGenericArgument a2 = QGenericArgument(),
                                   QGenericArgument a3 = QGenericArgument())
{
    const QByteArray normalized = QMetaObject::normalizedSignature(signature);
    const int index = target ? target->metaObject()->indexOfMethod(normalized.constData()) : -1;
    if (index < 0) {
        writeLog(QString::fromLatin1(normalized) + QStringLiteral(": not available yet"));
        return false;
    }
    return target->metaObject()->method(index).invoke(target, Qt::DirectConnection, a0, a1, a2, a3);
}
