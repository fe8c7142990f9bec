#pragma once

#include "TestFixtures.h"
#include "TestMain.h"

#include <kvpainter/kvpainter.h>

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
    if (expected.userType() == QMetaType::Double)
        return actual.userType() == QMetaType::Double && qAbs(actual.toDouble() - expected.toDouble()) < 1e-9;
    return actual == expected;
}

inline QString describe(const QVariant &value)
{
    QString text;
    QDebug(&text) << value;
    return text;
}

inline QVariantMap loadPreset(IKvControllerApi &controller, const QString &path, int flag = 1)
{
    controller.brushCommand({{QStringLiteral("kpp_file"), path}}, flag, QStringLiteral("load_kpp"));
    return controller.getBrushParams();
}

} // namespace kvtest
