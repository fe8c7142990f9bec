/*
 * Asks the back end for a newer version, remembers an accepted offer and reports it through a
 * handler. checkUpgradeInfo runs the query on the calling thread; the result comes back through
 * onUpgradeInfo, which stores it only when isNewVersion agrees. The stored texts are shared
 * between threads under m_mutex, and the getters return copies taken under that lock.
 */
#include "net/update/UpgradeBusiness.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/PlatformAPI.h"

#include <QDate>
#include <QMutexLocker>
#include <QStringList>
#include <QSysInfo>

upgradeBusinessImp *upgradeBusinessImp::getInstance()
{
    // Made once, also when two threads ask at once; lives until the end.
    static upgradeBusinessImp *instance = new upgradeBusinessImp;
    return instance;
}

upgradeBusinessImp::upgradeBusinessImp()
    // Until an offer is taken: "3.0.1." and the last five characters of yyMMdd.
    : m_version(QStringLiteral("3.0.1.") + QDate::currentDate().toString(QStringLiteral("yyMMdd")).right(5))
    , m_readme(QStringLiteral("no information"))
{
}

QString upgradeBusinessImp::getOsType()
{
    return QSysInfo::WordSize == 64 ? QStringLiteral("linux64") : QStringLiteral("linux32");
}

bool upgradeBusinessImp::isBeforeWindows10()
{
    // Not Windows.
    return true;
}

QString upgradeBusinessImp::currentVersion() const
{
    QMutexLocker lock(&m_mutex);
    // Null means not set: setCurrentVersion(QString()) brings back the build's version, while an
    // empty text that is not null stays in force.
    return m_currentVersion.isNull() ? CPlatformAPI::programVersion() : m_currentVersion;
}

void upgradeBusinessImp::setCurrentVersion(const QString &version)
{
    QMutexLocker lock(&m_mutex);
    m_currentVersion = version;
}

bool upgradeBusinessImp::isNewVersion(const QString &offered) const
{
    return isNewerThan(offered, currentVersion());
}

bool upgradeBusinessImp::isNewerThan(const QString &offered, const QString &current)
{
    const QStringList a = offered.split(QLatin1Char('.'));
    const QStringList b = current.split(QLatin1Char('.'));
    if (a.size() != 4 || b.size() != 4 || a.at(2) != b.at(2))
        return false;
    // The fourth part is a build number: 10 comes after 9.
    bool okA = false, okB = false;
    const qulonglong offeredBuild = a.at(3).toULongLong(&okA);
    const qulonglong currentBuild = b.at(3).toULongLong(&okB);
    // toULongLong() also accepts a leading "+" and surrounding spaces, so the digits are checked
    // separately. A number too large for 64 bits fails through okA or okB.
    const auto digitsOnly = [](const QString &s) {
        for (const QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return !s.isEmpty();
    };
    if (!okA || !okB || !digitsOnly(a.at(3)) || !digitsOnly(b.at(3)))
        return false;
    return offeredBuild > currentBuild;
}

QString upgradeBusinessImp::version() const
{
    QMutexLocker lock(&m_mutex);
    return m_version;
}

QString upgradeBusinessImp::versionMessage() const
{
    QMutexLocker lock(&m_mutex);
    return m_versionMessage;
}

QString upgradeBusinessImp::readme() const
{
    QMutexLocker lock(&m_mutex);
    return m_readme;
}

void upgradeBusinessImp::checkUpgradeInfo(const QString &queryAddress, CStopSignal *stop, const OfferHandler &offered)
{
    const QString address = queryAddress.isEmpty() ? CKVAppSetting::GetInstance()->getUpgradeUrl() : queryAddress;
    QString current = currentVersion();
    if (current.isEmpty())
        current = version();
    writeLog(QStringLiteral("start to checkUpgradeInfo,current version =") + current);
    // Made here, so that its network access belongs to this thread.
    FileUpdateRequestController query;
    query.setStopSignal(stop);
    // offered is captured by reference, so the result handler must not run after this method has
    // returned.
    query.setResultHandler([this, &offered](const UpdateQueryResult &result) { onUpgradeInfo(result, offered); });
    query.requestUpdate(address, current, getOsType(), QStringLiteral("16"));
}

void upgradeBusinessImp::onUpgradeInfo(const UpdateQueryResult &result, const OfferHandler &offered)
{
    // Checked before the lock is taken: isNewVersion() locks m_mutex itself, and QMutex is not
    // recursive. A failed query or an older version leaves the earlier offer in place.
    if (result.code != 0 || !isNewVersion(result.versionNum))
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_version = result.versionNum;
        m_versionMessage = result.versionMsg;
        m_readme = result.EReadme.isEmpty() ? QStringLiteral("no information") : result.EReadme;
    }
    writeLog(QStringLiteral("checkUpgradeInfo: version %1 is offered; updates come through the system's package "
                            "manager, nothing is downloaded")
                 .arg(result.versionNum));
    // Called with the mutex released, so the handler may use version() or readme().
    if (offered)
        offered(result.versionNum);
}
