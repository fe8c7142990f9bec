#pragma once

#include <QtGlobal>
#include <QString>

#if defined(SERVICEKEYS_LIBRARY)
#define SERVICEKEYS_EXPORT Q_DECL_EXPORT
#else
#define SERVICEKEYS_EXPORT Q_DECL_IMPORT
#endif

namespace servicekeys {

// The account of one outside web service. No value is built into the
// program: each comes from the user's account file or the environment.
struct SERVICEKEYS_EXPORT ServiceAccount
{
    QString host;      // host name, optionally with ":port"
    QString appId;
    QString apiKey;
    QString apiSecret;

    // All four values are there.
    bool isComplete() const;
};

// The account file of `service` ("translation"):
// $XDG_CONFIG_HOME/velmoracode/<service>.account, lines "name = value" with the
// names host, app_id, api_key and api_secret; empty lines and lines starting
// with '#' are skipped. The file is used only when no one but its owner may
// read it; otherwise it is refused with a log line.
SERVICEKEYS_EXPORT QString accountFilePath(const QString &service);

// Reads the account of `service`: the account file, then the environment
// variables VMC_<SERVICE>_HOST, _APP_ID, _API_KEY and _API_SECRET, each of
// which, when set and not empty, replaces the file's value. Read afresh on
// every call; values are never logged.
SERVICEKEYS_EXPORT ServiceAccount readAccount(const QString &service);

} // namespace servicekeys
