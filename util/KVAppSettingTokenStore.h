#pragma once

#include <QString>

// Where the user token rests between runs. Where the desktop runs a keyring
// (the Secret Service), the token goes there and the settings file only keeps
// a marker; without one it stays in the settings file, which the store keeps
// readable by its owner only, and that is logged once. A token written in
// clear by an older program is still accepted and moved to the keyring at the
// next save.
class CKVAppSettingTokenStore
{
public:
    // entry names the keyring entry (one per user settings file).
    explicit CKVAppSettingTokenStore(const QString &entry = QString());

    void setEntry(const QString &entry);
    // The token for the value read from the settings file.
    QString fromStored(const QString &stored);
    // The value the settings file should keep for this token.
    QString toStored(const QString &token, const QString &settingsFile);

    static QString keyringMarker();

private:
    bool writeKeyring(const QString &token);
    void deleteKeyring();

    QString m_entry;
    bool m_keyringUsable = true;
    bool m_fallbackLogged = false;
    // What the keyring holds for the entry, as far as this process knows.
    bool m_keyringKnown = false;
    QString m_keyringToken;
};
