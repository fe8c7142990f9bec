/*
 * Sets up fontconfig in a temporary folder and asks it which font families it then sees. write()
 * lays out the folder and points this process's environment at it, rescan() makes the shared
 * CFontDatabase read the fonts again, and fcListFamilies() runs the fc-list tool under the same
 * configuration. write() has to succeed first, since it sets the path the tool is given. The
 * folder goes with the object, while the environment variables stay set.
 */
#pragma once

#include <fontdatabase/FontDatabase.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace fonttest {

inline const QString kSystemFonts = QStringLiteral("/usr/share/fonts/truetype/dejavu");
inline const QString kLiberation = QStringLiteral("/usr/share/fonts/truetype/liberation2");

// A fontconfig configuration of the test's own: the DejaVu fonts as the
// system's, two Liberation faces copied into the user's font folder
// (XDG_DATA_HOME/fonts). An empty configuration names no folder at all.
class FontConfig
{
public:
    // Can be called again on one object to switch between the full and the empty configuration,
    // which have separate files but share the data and cache folders. The environment changes only
    // at the end, so a call that returns false leaves it as it was.
    bool write(bool empty = false)
    {
        if (!m_dir.isValid())
            return false;
        const QString data = m_dir.filePath(QStringLiteral("data"));
        const QString user = data + QStringLiteral("/fonts");
        if (!QDir().mkpath(user) || !QDir().mkpath(m_dir.filePath(QStringLiteral("cache"))))
            return false;
        QString dirs;
        if (!empty) {
            for (const char *face : {"LiberationSerif-Regular.ttf", "LiberationSans-Regular.ttf"}) {
                const QString target = user + QLatin1Char('/') + QLatin1String(face);
                // QFile::copy does not overwrite, so without the exists() check a second call
                // would fail on the faces the first one copied.
                if (!QFile::exists(target) && !QFile::copy(kLiberation + QLatin1Char('/') + QLatin1String(face), target))
                    return false;
            }
            dirs = QStringLiteral("<dir>%1</dir><dir>%2</dir>").arg(kSystemFonts, user);
        }
        m_file = m_dir.filePath(empty ? QStringLiteral("empty.conf") : QStringLiteral("fonts.conf"));
        QFile file(m_file);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        file.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                  "<fontconfig>%1<cachedir>%2</cachedir></fontconfig>\n")
                       .arg(dirs, m_dir.filePath(QStringLiteral("cache")))
                       .toUtf8());
        // Closing flushes the text, so the file is complete before the environment names it.
        file.close();
        qputenv("FONTCONFIG_FILE", m_file.toLocal8Bit());
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        return true;
    }

    // The families `fc-list : family` lists under this configuration (the
    // first name of each line).
    QSet<QString> fcListFamilies() const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Taken from m_file, so the tool reads this object's configuration whatever the process
        // variable says by now.
        env.insert(QStringLiteral("FONTCONFIG_FILE"), m_file);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
        if (!process.waitForFinished(60000))
            return {};
        QSet<QString> families;
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            // A line such as "A,B" names one family twice and counts as A. The empty piece after
            // the last newline is dropped below.
            const QString first = line.section(QLatin1Char(','), 0, 0).trimmed();
            if (!first.isEmpty())
                families.insert(first);
        }
        return families;
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

// Scans the fonts again and waits for the scan to end.
inline bool rescan()
{
    CFontDatabase *database = CFontDatabase::instance();
    // In place before refresh() starts, so a scan that ends early is still recorded.
    QSignalSpy done(database, &CFontDatabase::fontsPopulated);
    database->refresh();
    return done.wait(60000) || done.count() > 0;
}

} // namespace fonttest
