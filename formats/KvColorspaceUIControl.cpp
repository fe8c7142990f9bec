#include "formats/KvColorspaceUIControl.h"

#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

#include <QQmlContext>

CKvColorspaceUIControl::CKvColorspaceUIControl(IKVMainWindow *window, IFramework *framework)
    : m_window(window)
    , m_framework(framework)
    , m_rgbModel(new CObjectListModel(this))
    , m_cmykModel(new CObjectListModel(this))
{
}

CKvColorspaceUIControl::~CKvColorspaceUIControl() = default;

void CKvColorspaceUIControl::initQmlContext(QQmlContext *context, const QString &qmlName)
{
    if (!context)
        return;
    context->setContextProperty(QStringLiteral("colorspaceControl"), this);
    if (qmlName == QLatin1String("KvSetup.qml") || qmlName == QLatin1String("KvNewImage.qml")
        || qmlName == QLatin1String("KvNewBlankImage.qml") || qmlName == QLatin1String("KvColorSpaceMissing.qml")) {
        context->setContextProperty(QStringLiteral("colorSpaceRGB"), m_rgbModel);
        context->setContextProperty(QStringLiteral("colorSpaceCMYK"), m_cmykModel);
    }
}

void CKvColorspaceUIControl::qmlNotifyInit(bool isFinished)
{
    m_qmlReady = isFinished;
}

void CKvColorspaceUIControl::saveSetting()
{
    writeLog(QStringLiteral("colour-space settings are not available yet: nothing saved"));
}
