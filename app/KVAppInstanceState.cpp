// The application instance's QML properties and its phone-transfer settings.

#include "app/KVAppInstance.h"

#include "app/KVAppInstancePrivate.h"
#include "net/MainController.h"
#include "net/MainControllerConfig.h"
#include "util/KVAppSetting.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QSettings>

namespace {

// Must stay the same text as the key addRecentTarget saves under; otherwise the list written there
// is not found at the next start.
const QString kRecentTargetKey = QStringLiteral("transfer/recenttarget");
const QString kAutoReceiveKey = QStringLiteral("transfer/autoreceive");
const QString kAutoOpenKey = QStringLiteral("transfer/autoopen");

// Stores the value when it differs; true when it did (the caller notifies).
template <class T>
bool assignIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// The port phones reach the direct transfer on: the hub's own, which moves on
// from the configured one when another program holds that.
int transferPort(const CMainController *hub, const CMainControllerConfig &config)
{
    // Without a hub there is no actual port to ask for, so the configured one stands in.
    return hub ? int(hub->filePort()) : config.filePort;
}

} // namespace

// Fills the private fields straight from the INI file and emits no change signals. Until this has
// run, transferSettings is not set here, and the setters below then keep their value in memory
// only.
void CKVAppInstance::readTransferSettings()
{
    d->transferSettings = new QSettings(d->setting->getConfigPath(), QSettings::IniFormat);
    QSettings &settings = *d->transferSettings;

    // The list is one string with ':' between names, so "ann:bob" becomes two entries. Skipping
    // empty parts turns a missing key into an empty list instead of a list with one empty name.
    d->recentTarget = settings.value(kRecentTargetKey, QString()).toString().split(QLatin1Char(':'),
                                                                                  Qt::SkipEmptyParts);
    // Mode 2 is the default, which onFileSendRequest treats as accepting after a short delay. The
    // value is written back at once, so the key is in the file even if the user never changes it.
    d->autoReceive = settings.value(kAutoReceiveKey, 2).toInt();
    settings.setValue(kAutoReceiveKey, d->autoReceive);
    d->autoOpen = settings.value(kAutoOpenKey, true).toBool();
    settings.setValue(kAutoOpenKey, d->autoOpen);
}

// Rebuilds the list from the current network interfaces. It emits nothing and leaves the QR code
// text as it was.
void CKVAppInstance::findLocalAddresses()
{
    d->localIPList.clear();
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &address : addresses) {
        const QString text = address.toString();
        // The loopback address is left out because a phone cannot reach this computer through it.
        if (address.protocol() == QAbstractSocket::IPv4Protocol && text != QLatin1String("127.0.0.1"))
            d->localIPList.append(text);
    }
    // Selects the last address found: three addresses give index 2, and none gives -1, which
    // updateQrcodeString rejects.
    d->localIPIndex = d->localIPList.size() - 1;
}

// Builds the text from the selected address, the transfer port and the account. Address A, port
// 8080 and account bob give the download page followed by "?url=A:8080&account=bob". The caller
// emits qrcodeStringChanged.
void CKVAppInstance::updateQrcodeString(const QString &account)
{
    // Covers the -1 of an empty list too; the previous text then stays.
    if (!d->config || d->localIPIndex < 0 || d->localIPIndex >= d->localIPList.size())
        return;
    d->qrcodeString = d->config->downloadPageUrl + QStringLiteral("?url=")
        + QStringLiteral("%1:%2&account=%3")
              .arg(d->localIPList.at(d->localIPIndex),
                   QString::number(transferPort(d->mainController, *d->config)), account);
}

QString CKVAppInstance::getDownloadPath() const
{
    return d->mainController ? d->mainController->receiveFolder() : QString();
}

QString CKVAppInstance::appVersion() const
{
    return d->appVersion;
}

QString CKVAppInstance::username() const
{
    return d->username;
}

void CKVAppInstance::setUsername(const QString &name)
{
    // Signalling only on a real change keeps two-way QML bindings from triggering each other
    // endlessly.
    if (assignIfChanged(d->username, name))
        emit usernameChanged();
}

QString CKVAppInstance::password() const
{
    return d->password;
}

void CKVAppInstance::setPassword(const QString &password)
{
    if (assignIfChanged(d->password, password))
        emit passwordChanged();
}

QString CKVAppInstance::qrcodeString() const
{
    return d->qrcodeString;
}

QString CKVAppInstance::selectFile() const
{
    return d->selectFile;
}

QStringList CKVAppInstance::recentTarget() const
{
    return d->recentTarget;
}

QStringList CKVAppInstance::localIPList() const
{
    return d->localIPList;
}

int CKVAppInstance::localIPIndex() const
{
    return d->localIPIndex;
}

void CKVAppInstance::setLocalIPIndex(int index)
{
    // Only an address of the list can be offered to phones.
    if (index == d->localIPIndex || index < 0 || index >= d->localIPList.size())
        return;
    // The index must be stored before updateQrcodeString runs, since that reads the address
    // through it.
    d->localIPIndex = index;
    emit localIPIndexChanged();
    if (d->mainController && d->config)
        d->mainController->setLocalIP(d->localIPList.at(index), transferPort(d->mainController, *d->config));
    updateQrcodeString(d->userLogined ? d->username : QStringLiteral("anonymous"));
    emit qrcodeStringChanged();
}

int CKVAppInstance::currentSendType() const
{
    return d->currentSendType;
}

// sendSelectedFile acts on 0, which needs the IM login, and on 1, the direct transfer; with other
// values it sends nothing.
void CKVAppInstance::setCurrentSendType(int type)
{
    if (assignIfChanged(d->currentSendType, type))
        emit currentSendTypeChanged();
}

QString CKVAppInstance::currentTarget() const
{
    return d->currentTarget;
}

void CKVAppInstance::setCurrentTarget(const QString &target)
{
    if (assignIfChanged(d->currentTarget, target))
        emit currentTargetChanged();
}

int CKVAppInstance::autoReceive() const
{
    return d->autoReceive;
}

void CKVAppInstance::setAutoReceive(int mode)
{
    // An unchanged mode is neither written to the file nor signalled.
    if (!assignIfChanged(d->autoReceive, mode))
        return;
    if (d->transferSettings)
        d->transferSettings->setValue(kAutoReceiveKey, mode);
    emit autoReceiveChanged();
}

bool CKVAppInstance::autoOpen() const
{
    return d->autoOpen;
}

void CKVAppInstance::setAutoOpen(bool open)
{
    if (!assignIfChanged(d->autoOpen, open))
        return;
    if (d->transferSettings)
        d->transferSettings->setValue(kAutoOpenKey, open);
    emit autoOpenChanged();
}

bool CKVAppInstance::userLogined() const
{
    return d->userLogined;
}

bool CKVAppInstance::userIMLogined() const
{
    return d->userIMLogined;
}

QString CKVAppInstance::loginUserName() const
{
    return d->loginUserName;
}
