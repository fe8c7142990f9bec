#pragma once

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>

namespace vmctest {

// A self-signed certificate for 127.0.0.1 and localhost, made by openssl in
// `folder` and trusted by this test process only (the default TLS
// configuration's authorities), for loopback servers of a test's own.
// False when openssl is missing or fails.
inline bool makeLoopbackCertificate(const QString &folder, QSslCertificate &certificate, QSslKey &key)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                   QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return false;
    QFile certFile(folder + QStringLiteral("/cert.pem"));
    QFile keyFile(folder + QStringLiteral("/key.pem"));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    certificate = QSslCertificate(certFile.readAll());
    key = QSslKey(keyFile.readAll(), QSsl::Rsa);
    if (certificate.isNull() || key.isNull())
        return false;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(config.caCertificates() << certificate);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

} // namespace vmctest
