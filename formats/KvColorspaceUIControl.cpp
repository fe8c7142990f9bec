#include "formats/KvColorspaceUIControl.h"

#include "ui/ObjectListModel.h"
#include "util/KVLog.h"

#include <QColorSpace>
#include <QFile>
#include <QQmlContext>

namespace {

QString &cmykProfilePath()
{
    static QString path = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    return path;
}

} // namespace

CKvColorspaceUIControl::CKvColorspaceUIControl(QWidget *window, IFramework *framework)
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

void CKvColorspaceUIControl::setCmykProfilePath(const QString &path)
{
    cmykProfilePath() = path;
}

QByteArray CKvColorspaceUIControl::getDefaultIccData(const QString &name)
{
    if (name == QLatin1String("RGB"))
        return QColorSpace(QColorSpace::SRgb).iccProfile();
    if (name != QLatin1String("CMYK"))
        return {};
    QFile file(cmykProfilePath());
    // A profile is a few kilobytes to a few megabytes; its header says "acsp" at 36.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024 * 1024)
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 128 || bytes.mid(36, 4) != "acsp" || bytes.mid(16, 4) != "CMYK")
        return {};
    return bytes;
}
