#pragma once

#include "formats/ColorProfileRecord.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QVector>

// The installed ICC profiles, one list for RGB and one for CMYK, in scan order:
// the program's own share/colorspace first (its sRGB IEC61966-2.1 is made at
// build time), then the system's colour folder. Profiles lcms2 refuses,
// truncated files and profiles of other colour spaces (grey, Lab, XYZ, named
// colours) are skipped; of two profiles with one description the first wins.
class CKvColorspaceManager : public QObject
{
    Q_OBJECT

public:
    // Scans `folders` (the default folders when empty).
    explicit CKvColorspaceManager(QObject *parent = nullptr, const QStringList &folders = QStringList());

    static QString defaultSrgbDescription() { return QStringLiteral("sRGB IEC61966-2.1"); }
    // The name of the default sRGB entry: the translated lead text, " RGB - " and the description.
    static QString defaultSrgbName();

    bool addProfile(const ColorProfileRecord &record);
    QVector<ColorProfileRecord> getProfiles(const QString &mode) const;

    // "RGB", "CMYK" or empty for bytes that are no profile of those spaces.
    static QString getColorSpaceClass(const QByteArray &bytes);
    // The en-US description of the profile; empty when the bytes are no profile.
    static QString getProfileDescription(const QByteArray &bytes);

    static QString getProfileFolder();
    static QString getSystemColorFolder();
    static QStringList defaultFolders();

    // The files a folder holds, its own (*.icc, *.icm, any case) before those of its subfolders.
    static QStringList collectProfileFiles(const QString &folder);

private:
    void loadProfiles(const QStringList &folders);
    bool appendUnique(QVector<ColorProfileRecord> &list, const ColorProfileRecord &record);

    QVector<ColorProfileRecord> m_rgb;
    QVector<ColorProfileRecord> m_cmyk;
};
