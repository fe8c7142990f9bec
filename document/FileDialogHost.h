#pragma once

#include <QString>

// What the file and folder dialogs offered to QML ask of the window: the
// system dialogs (tests answer them themselves), the last save folder and
// the question before a file is replaced.
class IFileDialogHost
{
public:
    // False before the framework stands: no dialog opens then.
    virtual bool hasFramework() = 0;
    // The last save folder and its update from a chosen file.
    virtual QString appSaveDir() = 0;
    virtual void setAppSaveDir(const QString &filePath) = 0;

    // The system dialogs, modal over the window; an empty answer is a
    // cancel. selectedFilter comes back as the filter the user chose; the
    // save dialog asks itself before the name it shows replaces a file.
    virtual QString askOpenFileName(const QString &caption, const QString &folder, const QString &filters,
                                    QString *selectedFilter) = 0;
    virtual QString askSaveFileName(const QString &caption, const QString &folder, const QString &filters,
                                    QString *selectedFilter, bool hideFilterDetails) = 0;
    virtual QString askFolder(const QString &caption, const QString &folder, bool resolveSymlinks) = 0;
    // Whether the existing file at path may be replaced.
    virtual bool askReplaceFile(const QString &path) = 0;

protected:
    virtual ~IFileDialogHost() = default;
};
