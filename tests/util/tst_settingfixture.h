#pragma once

// A settings store over private folders: its own installation folder (with or
// without a setting.ini), its own XDG data, cache and config folders, and its
// own log file. One fixture per test function; the store is released with it.

#include "TestFixtures.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

namespace settingtest {

// The installation file most tests start from: three languages, region 1
// ("chs", so the user file is config_chs.ini and the region group "transfer").
inline QByteArray standardIni()
{
    return QByteArrayLiteral("[KVSetting]\n"
                             "LanguageAll=enu, chs, deu\n"
                             "LanguageRegion=1\n"
                             "LanguageIndex=1\n"
                             "[transfer]\n"
                             "url=http://web.test\n"
                             "BackEndUrl=http://api.test:8610\n"
                             "AhelpUrl=help.test\n");
}

class StoreFixture
{
public:
    // settingIni null: no installation file at all.
    explicit StoreFixture(const QByteArray &settingIni = standardIni())
    {
        CKVAppSetting::ReleaseInstance();
        for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            m_savedEnv.append({name, qgetenv(name)});
            qputenv(name, m_root.file(QString::fromLatin1(name)).toUtf8());
        }
        if (!settingIni.isNull())
            m_root.write(QStringLiteral("install/setting/setting.ini"), settingIni);
        QDir().mkpath(installDir());
        CKVAppSetting::setInstallationFolder(installDir());
        initLogFile(m_root.file(QStringLiteral("KVLog.txt")));
    }

    ~StoreFixture()
    {
        CKVAppSetting::ReleaseInstance();
        CKVAppSetting::setInstallationFolder(QString());
        closeLogFile();
        for (const auto &entry : qAsConst(m_savedEnv))
            qputenv(entry.first, entry.second);
    }

    CKVAppSetting *store() { return CKVAppSetting::GetInstance(); }
    // Releases the store (which saves) and creates it again from the files.
    CKVAppSetting *restart()
    {
        CKVAppSetting::ReleaseInstance();
        return CKVAppSetting::GetInstance();
    }

    QString installDir() const { return m_root.file(QStringLiteral("install")); }
    QString dataDir() const { return m_root.file(QStringLiteral("XDG_DATA_HOME/velmoracode/")); }
    QString cacheHome() const { return m_root.file(QStringLiteral("XDG_CACHE_HOME")); }
    QString configHome() const { return m_root.file(QStringLiteral("XDG_CONFIG_HOME")); }
    QString userFile(const QString &code = QStringLiteral("chs")) const
    {
        return dataDir() + QStringLiteral("config_") + code + QStringLiteral(".ini");
    }
    QString file(const QString &relative) const { return m_root.file(relative); }
    QString write(const QString &relative, const QByteArray &bytes) const
    {
        return m_root.write(relative, bytes);
    }
    void writeUserFile(const QByteArray &bytes, const QString &code = QStringLiteral("chs")) const
    {
        // arg() rather than operator+: GCC 12 reports a false buffer overflow in
        // the inlined string builder here.
        m_root.write(QStringLiteral("XDG_DATA_HOME/velmoracode/config_%1.ini").arg(code), bytes);
    }
    // A key of the user file as it is on disk now.
    QVariant userValue(const QString &key, const QString &code = QStringLiteral("chs")) const
    {
        QSettings ini(userFile(code), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        return ini.value(key);
    }
    QByteArray userBytes(const QString &code = QStringLiteral("chs")) const
    {
        QFile f(userFile(code));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString logText() const
    {
        QFile f(m_root.file(QStringLiteral("KVLog.txt")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    vmctest::TempFolder m_root;
    QList<QPair<const char *, QByteArray>> m_savedEnv;
};

} // namespace settingtest
