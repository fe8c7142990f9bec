#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// What the web views do with files dropped on them: the local files among
// the dropped URLs are opened as documents by the main window, at most 20 at
// a time. The main window installs the host at construction.
class CWebFileDrop
{
public:
    struct Host
    {
        // A message box with the "OK" button and the information icon.
        std::function<void(const QString &title, const QString &text)> showMessage;
        // Opens one file; reports an unsupported one itself.
        std::function<void(const QString &path)> openFile;
    };

    static void setHost(Host host);

    // The local paths of the URLs, in order, that name existing files.
    static QStringList filterFileList(const QList<QUrl> &urls);
    // The paths, in order, that name existing regular files.
    static QStringList filterFileList(const QStringList &paths);
    // True when at least one URL names an existing local file.
    static bool hasLocalFile(const QList<QUrl> &urls);
    // Opens the dropped files, or tells the user why not: none of a supported
    // format, or more than 20. Answers the number of files handed on;
    // messageKey, when given, gets the text key of the message shown.
    static int openDroppedFiles(const QList<QUrl> &urls, QString *messageKey = nullptr);

    static const int kMaxFiles = 20;
};
