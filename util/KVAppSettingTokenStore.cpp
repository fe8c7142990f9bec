/*
 * Moves the login token between the settings file and the desktop keyring, blocking the caller
 * while a keyring job runs. On loading, fromStored turns the file's value into a token; on saving,
 * toStored turns the token into the value to write. Both go through runJob. A failed read or write
 * switches the keyring off for this object, while the remembered token spares a write when nothing
 * changed.
 */
#include "util/KVAppSettingTokenStore.h"

#include "util/KVLog.h"
#include "util/KeyringJob.h"

#include <qt5keychain/keychain.h>

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

// Together with the entry name this identifies the stored token; changing it would leave saved
// logins unfound.
const QString kService = QStringLiteral("velmoracode");
// A keyring that does not answer within this time counts as absent, so a
// session without one never stalls loading or saving.
constexpr int kKeyringTimeoutMs = 3000;

// Runs a keyring job to its end or the time-out (which counts as OtherError).
QKeychain::Error runJob(QKeychain::Job *job, QString *readText = nullptr)
{
    // Shared with the finished handler, because a job can end after the time-out, when runJob has
    // already returned. The initial OtherError is what a time-out reports.
    struct Outcome
    {
        bool done = false;
        QKeychain::Error error = QKeychain::OtherError;
        QString text;
    };
    auto outcome = std::make_shared<Outcome>();
    QEventLoop loop;
    // Becomes null once the loop is gone, so a late job does not call quit on a destroyed object.
    QPointer<QEventLoop> waiting(&loop);
    QObject::connect(job, &QKeychain::Job::finished, [outcome, waiting](QKeychain::Job *finished) {
        outcome->done = true;
        outcome->error = finished->error();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
            outcome->text = read->textData();
        if (waiting)
            waiting->quit();
    });
    QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(). A quit sent before exec has no effect, so entering the loop
    // then would wait out the full 3 seconds.
    if (!outcome->done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (readText)
        *readText = outcome->text;
    return outcome->error;
}

} // namespace

bool runKeyringJob(QKeychain::Job *job, QString *readText)
{
    return runJob(job, readText) == QKeychain::NoError;
}

CKVAppSettingTokenStore::CKVAppSettingTokenStore(const QString &entry)
    : m_entry(entry)
{
}

void CKVAppSettingTokenStore::setEntry(const QString &entry)
{
    if (entry == m_entry)
        return;
    m_entry = entry;
    // The remembered token belongs to the old entry; keeping it would make writeKeyring skip
    // storing the same token under the new one.
    m_keyringKnown = false;
    m_keyringToken.clear();
}

QString CKVAppSettingTokenStore::keyringMarker()
{
    return QStringLiteral("@keyring");
}

QString CKVAppSettingTokenStore::fromStored(const QString &stored)
{
    if (stored != keyringMarker()) {
        // Empty, or a token an older program (or a session without keyring) kept in clear.
        return stored;
    }
    // Not deleted here: QtKeychain jobs delete themselves after finishing by default.
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(m_entry);
    QString token;
    const QKeychain::Error error = runJob(job, &token);
    if (error == QKeychain::EntryNotFound) {
        writeLog(QStringLiteral("The saved login is missing from the keyring; the user has to log in again."));
        // A missing entry is still an answer: the keyring works and is known to hold nothing.
        m_keyringKnown = true;
        m_keyringToken.clear();
        return QString();
    }
    if (error != QKeychain::NoError) {
        m_keyringUsable = false;
        writeLog(QStringLiteral("The saved login is kept in the keyring, which cannot be reached; "
                                "the user has to log in again."));
        return QString();
    }
    m_keyringKnown = true;
    m_keyringToken = token;
    return token;
}

QString CKVAppSettingTokenStore::toStored(const QString &token, const QString &settingsFile)
{
    // An empty token means no login, so the keyring entry is removed too.
    if (token.isEmpty()) {
        deleteKeyring();
        return QString();
    }
    if (m_keyringUsable && writeKeyring(token))
        return keyringMarker();

    if (!m_fallbackLogged) {
        m_fallbackLogged = true;
        writeLog(QStringLiteral("No keyring protects the user token; it is kept in %1, "
                                "readable by its owner only.")
                     .arg(settingsFile));
    }
    return token;
}

bool CKVAppSettingTokenStore::writeKeyring(const QString &token)
{
    if (m_keyringKnown && m_keyringToken == token)
        return true;
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(m_entry);
    job->setTextData(token);
    if (runJob(job) != QKeychain::NoError) {
        m_keyringUsable = false;
        return false;
    }
    m_keyringKnown = true;
    m_keyringToken = token;
    return true;
}

void CKVAppSettingTokenStore::deleteKeyring()
{
    // Only an entry this process saw or wrote is removed; nothing to do without a keyring.
    if (!m_keyringUsable || !m_keyringKnown || m_keyringToken.isEmpty())
        return;
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(m_entry);
    // If deletion fails the token stays remembered, and the next save with an empty token tries
    // again.
    if (runJob(job) == QKeychain::NoError)
        m_keyringToken.clear();
}
