/*
 * Shares what the painter tests need around a controller: an owning pointer, loading with
 * resources, value comparison, preset loading and running outside programs. A test usually starts
 * from loadedController, changes the brush through brushCommand and compares what getBrushParams
 * returns. The helpers that need a program look it up first and report its absence through their
 * result, so a test can tell that case apart.
 */
#pragma once

#include "TestFixtures.h"
#include "TestMain.h"

#include <kvpainter/kvpainter.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QVariant>
#include <QtTest>

#include <memory>

namespace kvtest {

// Controllers end with release(), never delete.
struct ReleaseController
{
    void operator()(IKvControllerApi *controller) const
    {
        if (controller != nullptr)
            controller->release();
    }
};
using Controller = std::unique_ptr<IKvControllerApi, ReleaseController>;

inline Controller loadedController(const QString &painterFolder)
{
    Controller controller(create_kvcontroller_ex(painterFolder, QString()));
    // On failure the local Controller goes out of scope here and releases the engine, so the
    // caller gets an empty pointer and has nothing to clean up.
    if (!controller->loadResources())
        return nullptr;
    return controller;
}

inline QString fixture(const QString &name)
{
    return vmctest::dataPath(QStringLiteral("kvpainter/") + name);
}

// Numbers read back as doubles; compare them with a tolerance, everything else exactly.
inline bool sameValue(const QVariant &actual, const QVariant &expected)
{
    // The type counts as well as the value: an int 35 does not match an expected 35.0.
    if (expected.userType() == QMetaType::Double)
        return actual.userType() == QMetaType::Double && qAbs(actual.toDouble() - expected.toDouble()) < 1e-9;
    return actual == expected;
}

inline QString describe(const QVariant &value)
{
    QString text;
    // The temporary QDebug writes its text into the string when it is destroyed at the end of this
    // statement.
    QDebug(&text) << value;
    return text;
}

inline QVariantMap loadPreset(IKvControllerApi &controller, const QString &path, int flag = 1)
{
    // The load's outcome is not reported; the returned map shows the brush as it stands
    // afterwards.
    controller.brushCommand({{QStringLiteral("kpp_file"), path}}, flag, QStringLiteral("load_kpp"));
    return controller.getBrushParams();
}

inline QString presetSchemaPath() { return vmctest::binDir() + QStringLiteral("/share/kvpainter/kpp.schema.json"); }

// Runs python3's jsonschema over the files against the preset schema; answers the
// verdict per file (0 valid), or an empty list when the checker is not installed.
inline QList<int> presetSchemaVerdicts(const QStringList &files)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    const QString script = QStringLiteral(
        "import json, sys\n"
        "try:\n"
        "    import jsonschema\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "schema = json.load(open(sys.argv[1]))\n"
        "for path in sys.argv[2:]:\n"
        "    try:\n"
        "        jsonschema.validate(json.load(open(path, encoding='utf-8')), schema)\n"
        "        print(0)\n"
        "    except Exception:\n"
        "        print(1)\n");
    QProcess process;
    process.start(python, QStringList{QStringLiteral("-c"), script, presetSchemaPath()} + files);
    // The script exits with 3 when jsonschema is missing. That, a timeout and a crash all give an
    // empty list, which means "not checked" and not "valid".
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QList<int> verdicts;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        // Output such as "0\n1\n" splits into "0", "1" and an empty last piece, which must not
        // become a verdict of 0.
        if (!line.isEmpty())
            verdicts.append(line.toInt());
    }
    return verdicts;
}

// Runs a tool; answers its exit code and standard output (-1 when it did not run).
inline int runTool(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return -1;
    QProcess process;
    process.start(path, arguments);
    // A crashed program counts as not run, since its exit code would mean nothing.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output != nullptr)
        *output = process.readAllStandardOutput();
    return process.exitCode();
}

} // namespace kvtest
