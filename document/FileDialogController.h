#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class IFileDialogHost;

// The file and folder dialogs QML asks for by a type word (collage picture,
// batch presets, watermark pictures, music, recorded actions, export
// folders, slices): caption and filters per type, the chosen name's
// extension made to fit the chosen filter, and a short size text for byte
// counts. Every dialog answers the empty string when cancelled.
class CFileDialogController : public QObject
{
    Q_OBJECT

public:
    explicit CFileDialogController(IFileDialogHost &host, QObject *parent = nullptr);

    // Folder dialog ("Browse") starting in path, folders only.
    QString getExistingDirectory(const QString &path);
    // The deepest existing folder on path ("/" separates), or empty.
    static QString getExistDirFromPath(const QString &path);
    // The dialog chosen by type, starting in the deepest existing folder of
    // saveDir when that is given, else in the last save folder.
    QString getFileNameOrDirForQml(const QString &type, const QString &saveDir = QString());
    // The slice export's save dialog by format (0, 1 PNG, 2 JPEG, 3 GIF).
    QString getExportSliceFileName(int format);

    // "1000B", "2KB", "1.50KB": whole units and, when there is a rest, its
    // first two decimals.
    static QString getFileSizeText(quint64 bytes);

    // The filters of a type word, joined as the dialog takes them.
    static QString filtersOfType(const QString &type);
    static QString sliceFilter(int format);
    // The extensions a filter allows (".jpg", ...; one empty one for a
    // filter without a list) and a name fitted to them.
    static QStringList allowedExtensions(const QString &filter);
    static QString applyExtensionRule(const QString &name, const QString &filter);

private:
    // The save dialog, then the extension rule; a name the rule changed is
    // checked again before it may replace an existing file.
    QString askSaveName(const QString &caption, const QString &folder, const QString &filters,
                        bool hideFilterDetails);

    IFileDialogHost &m_host;
};
