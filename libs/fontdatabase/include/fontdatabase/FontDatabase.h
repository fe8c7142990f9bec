#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#if defined(FONTDATABASE_LIBRARY)
#define FONTDATABASE_EXPORT Q_DECL_EXPORT
#else
#define FONTDATABASE_EXPORT Q_DECL_IMPORT
#endif

// The fonts installed on this machine as the font pickers list them. A scan
// reads the fontconfig configuration on a worker thread and sorts the families
// into two groups: the program's and the system's fonts first, then the user's
// own (files under the home folder). Until a scan ends the lists are empty.
// Everything but the scan runs on the GUI thread.
class FONTDATABASE_EXPORT CFontDatabase : public QObject
{
    Q_OBJECT

public:
    static CFontDatabase *instance();

    // Starts the first scan; later calls do nothing.
    void startPopulateFonts();
    // Scans again with a fresh configuration (fonts added or removed since);
    // a call during a scan runs one more scan after it.
    void refresh();
    // True while a scan runs.
    bool isScanning() const;

    // The family names in the form the user reads them (the family name in
    // the interface language when the font carries one), group 1 first; count
    // is set to the size of group 1.
    QStringList localNames(int &count) const;
    // The family under which Qt knows the font; empty when Qt has no such font.
    QString family(const QString &displayName) const;
    // The short name of the family: the PostScript name of its regular face;
    // empty when the family is unknown or carries none.
    QString abbrFamily(const QString &displayName) const;

    // The family and style of the installed face with this PostScript name
    // (fontconfig's current configuration, answers kept); false when no
    // installed face has it. Any thread.
    static bool faceOfPostScriptName(const QString &postScriptName, QString &family, QString &style);

    // One scan's result; public for the scan and for tests.
    struct Scan
    {
        QStringList systemNames;
        QStringList userNames;
        // display name -> every family name the font carries
        QHash<QString, QStringList> aliases;
        // display name -> PostScript name of the regular face
        QHash<QString, QString> postScriptNames;
    };
    // Reads the fonts of the current fontconfig configuration (FONTCONFIG_FILE
    // and friends); `homeFolders` are the folders whose fonts are the user's.
    static Scan scanFonts(const QStringList &homeFolders, const QString &language);

signals:
    // A scan ended and the lists changed.
    void fontsPopulated();

private:
    CFontDatabase();
    void runScan();
    void scanFinished(const Scan &scan);

    mutable QMutex m_mutex;
    Scan m_scan;
    bool m_started = false;
    bool m_scanning = false;
    bool m_again = false;
};
