#pragma once

// A HOME of the test's own whose NSS database trusts the fake back end's
// authority: the web engine checks certificates against it. The old HOME
// comes back with the fixture.

#include "FakeBackend.h"
#include "TestFixtures.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace webpagestest {

class TrustedHome
{
public:
    ~TrustedHome()
    {
        if (m_made)
            qputenv("HOME", m_savedHome);
    }

    // False (and why) when certutil is missing or the database cannot be made.
    bool make(QString *why)
    {
        const QString certutil = QStandardPaths::findExecutable(QStringLiteral("certutil"));
        if (certutil.isEmpty()) {
            *why = QStringLiteral("certutil (libnss3-tools) makes the test's certificate database");
            return false;
        }
        const QString nss = QStringLiteral("sql:") + m_home.file(QStringLiteral(".pki/nssdb"));
        QDir().mkpath(m_home.file(QStringLiteral(".pki/nssdb")));
        if (QProcess::execute(certutil, {QStringLiteral("-N"), QStringLiteral("-d"), nss, QStringLiteral("--empty-password")}) != 0
            || QProcess::execute(certutil, {QStringLiteral("-A"), QStringLiteral("-d"), nss, QStringLiteral("-n"),
                                            QStringLiteral("vmc-test"), QStringLiteral("-t"), QStringLiteral("C,,"),
                                            QStringLiteral("-i"),
                                            vmctest::FakeBackend::authorityFolder() + QStringLiteral("/ca.crt")})
                   != 0) {
            *why = QStringLiteral("certutil could not make the test's certificate database");
            return false;
        }
        m_savedHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        m_made = true;
        return true;
    }

private:
    vmctest::TempFolder m_home;
    QByteArray m_savedHome;
    bool m_made = false;
};

} // namespace webpagestest
