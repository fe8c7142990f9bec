#pragma once

#include "framework/FrameworkGlobal.h"

#include <QString>

// Field order fixed: callers fill it positionally.
struct CZoCrashSettingInfo
{
    QString dumpFolder;
    QString terminalCode;
    QString uploadUrl; // stored only: nothing is ever uploaded
    QString product;
    QString version;
    QString cpuInfo;
    QString sysInfo;
};

// Writes a small local record when the process dies of SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE or SIGILL: "crash_<pid>_<epoch>.txt" in the dump folder (the
// XDG cache folder's "crash" when none is given) with the signal, pid,
// product, version, terminal code and a backtrace; then the signal takes its
// default action. No environment, command line or token is recorded.
class FRAMEWORK_EXPORT CZoCrashHandler
{
public:
    // Installs the handlers (once) and replaces the record's settings. False
    // when the folder cannot be created or a handler cannot be installed.
    static bool init(const CZoCrashSettingInfo &info);
    // The folder records go to; empty before init.
    static QString recordFolder();
};
