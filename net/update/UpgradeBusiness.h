#pragma once

#include "net/update/FileUpdateRequestController.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>

class CStopSignal;

// The update check: asks the back end for a newer version and, when one is
// offered, says so. Nothing is downloaded or installed here: the system's
// package manager updates the program. One per process, made on first use
// from any thread; its platform text and version comparison keep no state.
class upgradeBusinessImp : public QObject
{
    Q_OBJECT

public:
    using OfferHandler = std::function<void(const QString &version)>;

    static upgradeBusinessImp *getInstance();

    // Sends the query to address (empty: the settings store's update-query
    // address) on the calling thread and returns when it is answered, has
    // failed, or stop was asked; offered hears of a newer version.
    void checkUpgradeInfo(const QString &address = QString(), CStopSignal *stop = nullptr,
                          const OfferHandler &offered = {});

    static QString getOsType();
    bool isNewVersion(const QString &offered) const;
    // offered is newer than current: four parts each, the same third part,
    // and a larger fourth part read as a number.
    static bool isNewerThan(const QString &offered, const QString &current);
    static bool isBeforeWindows10();

    QString version() const;
    QString versionMessage() const;
    QString readme() const;

    // The program's version the comparison uses (the build's, unless set).
    void setCurrentVersion(const QString &version);

    void onUpgradeInfo(const UpdateQueryResult &result, const OfferHandler &offered);

private:
    upgradeBusinessImp();
    QString currentVersion() const;

    mutable QMutex m_mutex;
    QString m_version;
    QString m_versionMessage;
    QString m_readme;
    QString m_currentVersion;
};
