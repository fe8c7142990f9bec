/*
 * Turns text into enciphered files and back, with one key for data files and another for the login
 * record. Both keys are fetched once, when an object is constructed, so a changed setting takes
 * effect only in objects made later. Saving a login first offers the password to a process-wide
 * vault and then writes a record holding either a marker or nothing in its place; loading reverses
 * this by asking the vault whenever it finds the marker. The vault is shared by all instances, so
 * replacing it affects existing objects as well.
 */
#include "util/LocalFileCrypt.h"

#include "util/ByteCipher.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KeyringJob.h"

#include <qt5keychain/keychain.h>

#include <QDate>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

#include <memory>

namespace {

const QChar kSeparator(0x16);
const QString kKeyringService = QStringLiteral("velmoracode");
const QString kKeyringEntry = QStringLiteral("remembered-login");
const QString kKeyringMarker = QStringLiteral("@keyring");
// A list file of the material library is far below this; larger files are
// not ours and are not read whole.
constexpr qint64 kMaxDataFile = 32 << 20;
constexpr qint64 kMaxAccountFile = 256;

// Base 0 lets the text choose its notation: "31" and "0x1f" both give 31, while "010" is octal and
// gives 8. Zero, an unparsable text or a missing settings object gives the fallback, so a key is
// never 0 unless the fallback is.
quint64 keySetting(const QString &name, quint64 fallback)
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    if (!setting)
        return fallback;
    QSettings ini(setting->getSettingIniPath(), QSettings::IniFormat);
    const QString text = ini.value(QStringLiteral("KVSetting/") + name).toString().trimmed();
    bool ok = false;
    const quint64 key = text.toULongLong(&ok, 0);
    return ok && key != 0 ? key : fallback;
}

bool keyringWrite(const QString &password)
{
    // Not deleted here: the job may outlive the time-out of runKeyringJob and removes itself when
    // it ends.
    auto *job = new QKeychain::WritePasswordJob(kKeyringService);
    job->setKey(kKeyringEntry);
    job->setTextData(password);
    return runKeyringJob(job);
}

QString keyringRead()
{
    auto *job = new QKeychain::ReadPasswordJob(kKeyringService);
    job->setKey(kKeyringEntry);
    QString password;
    return runKeyringJob(job, &password) ? password : QString();
}

// Built on first use with the keyring functions, so it is ready whatever the order of static
// initialisation.
CLocalFileCrypt::PasswordVault &vault()
{
    static CLocalFileCrypt::PasswordVault current{keyringWrite, keyringRead};
    return current;
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result need not be tested: QSaveFile remembers a failed write, and commit then returns
    // false and keeps the old file.
    file.write(bytes);
    return file.commit();
}

} // namespace

quint64 CLocalFileCrypt::defaultDataFileKey()
{
    return Q_UINT64_C(0x3d71e09c5b2a46f8);
}

quint64 CLocalFileCrypt::defaultAccountFileKey()
{
    return Q_UINT64_C(0x5c09f1d6a7b3e248);
}

void CLocalFileCrypt::setPasswordVault(const PasswordVault &replacement)
{
    // Each function falls back separately, so a replacement may supply just one of the two.
    vault().write = replacement.write ? replacement.write : keyringWrite;
    vault().read = replacement.read ? replacement.read : keyringRead;
}

CLocalFileCrypt::CLocalFileCrypt()
    : m_dataKey(keySetting(QStringLiteral("DataFileKey"), defaultDataFileKey()))
    , m_accountKey(keySetting(QStringLiteral("AccountFileKey"), defaultAccountFileKey()))
{
}

QString CLocalFileCrypt::readEncryptedFile(const QString &filePath) const
{
    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxDataFile)
        return QString();
    const QByteArray bytes = file.readAll();
    file.close();
    CByteCipher cipher;
    cipher.setKey(m_dataKey);
    return QString::fromUtf8(cipher.decrypt(bytes));
}

bool CLocalFileCrypt::writeEncryptedFile(const QString &filePath, const QString &text) const
{
    CByteCipher cipher;
    cipher.setKey(m_dataKey);
    return writeWhole(filePath, cipher.encrypt(text.toUtf8()));
}

int CLocalFileCrypt::setAccountAndPwd(const QString &folder, const QString &account,
                                      const QString &password) const
{
    // The password itself never enters the file: the keyring keeps it or it is forgotten.
    QString kept;
    // The vault is asked before the record is built, so the marker is written only for a password
    // that was accepted.
    if (!password.isEmpty() && vault().write && vault().write(password))
        kept = kKeyringMarker;
    const QString record = account + kSeparator + kept + kSeparator
                           + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    CByteCipher cipher;
    cipher.setKey(m_accountKey);
    // The name is appended directly, so the folder must end in a slash.
    return writeWhole(folder + QStringLiteral("zoapinfo.bin"), cipher.encrypt(record.toUtf8())) ? 0 : 1;
}

QString CLocalFileCrypt::getUserNameAndPwd(const QString &folder) const
{
    QFile file(folder + QStringLiteral("zoapinfo.bin"));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.read(kMaxAccountFile);
    file.close();
    qDebug("getUserNameAndPwd:");
    CByteCipher cipher;
    cipher.setKey(m_accountKey);
    QString record = QString::fromUtf8(cipher.decrypt(bytes));
    // With the name "ab" and the marker, first is 2 and last is 11, leaving the 8 characters of
    // "@keyring" between them.
    const int first = record.indexOf(kSeparator);
    const int last = record.lastIndexOf(kSeparator);
    if (first >= 0 && last > first && record.midRef(first + 1, last - first - 1) == kKeyringMarker) {
        const QString password = vault().read ? vault().read() : QString();
        // A vault without the password gives an empty text, so the marker itself never reaches the
        // caller as a password.
        record.replace(first + 1, last - first - 1, password);
    }
    return record;
}
