#include "TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vmctest {

TempFolder::TempFolder() : m_dir(QDir::tempPath() + QStringLiteral("/vmc-XXXXXX")) {}

QString TempFolder::write(const QString &relative, const QByteArray &bytes) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return QString();
    return target;
}

QString dataPath(const QString &relative)
{
    const QByteArray env = qgetenv("VMC_TEST_DATA");
    const QString root = env.isEmpty() ? QStringLiteral(VMC_TEST_DATA_DIR) : QString::fromLocal8Bit(env);
    return root + QLatin1Char('/') + relative;
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString binDir()
{
    return QString::fromLocal8Bit(qgetenv("VMC_BIN_DIR"));
}

} // namespace vmctest
