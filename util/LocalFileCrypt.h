#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// Enciphered local files: the material library's lists and mask list (data
// files) and the remembered login "zoapinfo.bin" (account file), each kind
// with its own key. The keys are installation settings ("DataFileKey" and
// "AccountFileKey" in the [KVSetting] group of setting.ini); files stay
// readable only with the key that wrote them.
//
// The account file keeps the user name and the date; the password goes to the
// desktop keyring when one answers (the file then holds a marker in its
// place), and is not remembered otherwise.
class CLocalFileCrypt
{
public:
    CLocalFileCrypt();

    // The deciphered file as text; empty when missing, unreadable or not
    // deciphered with the data-file key.
    QString readEncryptedFile(const QString &filePath) const;
    // Replaces the file with the enciphered text; false (the old file kept)
    // when it cannot be written.
    bool writeEncryptedFile(const QString &filePath, const QString &text) const;

    // The remembered login as name, U+0016, password, U+0016, "yyyyMMdd";
    // empty when there is none. The password is empty when no keyring holds it.
    QString getUserNameAndPwd(const QString &folder) const;
    // 0 when the file was written, 1 when it could not be.
    int setAccountAndPwd(const QString &folder, const QString &account, const QString &password) const;

    quint64 dataFileKey() const { return m_dataKey; }
    quint64 accountFileKey() const { return m_accountKey; }
    static quint64 defaultDataFileKey();
    static quint64 defaultAccountFileKey();

    // Where remembered passwords go. write answers whether the password is
    // kept; read answers it, or a null text when none is kept. The default is
    // the desktop keyring; tests put their own in place (empty functions
    // restore the default).
    struct PasswordVault
    {
        std::function<bool(const QString &password)> write;
        std::function<QString()> read;
    };
    static void setPasswordVault(const PasswordVault &vault);

private:
    quint64 m_dataKey;
    quint64 m_accountKey;
};
