// libFuzzer harness for the settings file reader: one input is the content of a
// user settings file. It goes through the same checks as at start-up and, when
// they pass, through the INI reader as the store reads it (UTF-8, every key of
// every group read as text, number and switch).

#include "util/KVAppSettingFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace {

QString &inputPath()
{
    static QString path;
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication *app = new QCoreApplication(*argc, *argv);
    static QTemporaryDir folder;
    (void)app;
    inputPath() = folder.filePath(QStringLiteral("config_chs.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > size_t(kvsetting::kMaxIniFileSize))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    {
        QFile file(inputPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }
    const kvsetting::IniFileCheck check = kvsetting::checkIniFile(inputPath());
    if (check.bytes != bytes)
        __builtin_trap(); // the check must see exactly what is on disk
    if (check.state != kvsetting::IniFileCheck::Sound)
        return 0;

    QSettings ini(inputPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    if (ini.status() != QSettings::NoError)
        return 0;
    for (const QString &key : ini.allKeys()) {
        const QVariant value = ini.value(key);
        if (value.type() == QVariant::StringList)
            (void)value.toStringList().join(QLatin1Char(','));
        (void)value.toString();
        (void)value.toInt();
        (void)value.toBool();
    }
    return 0;
}
