/*
 * Stands in for the application window by keeping one bare widget for each open page. Showing a
 * page creates its widget, looking it up finds it, and closing it or waiting for its result
 * deletes it. Each answer comes from a public field that the test sets beforehand, and the calls
 * are kept in lists to compare afterwards.
 */
#pragma once

// A recording window for real-time AI painting: its QML pages are plain
// widgets that "open" and "close", its message box and save dialog record
// and answer what the test scripted.

#include "ai/RealTimeAIHost.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace aitest {

class RecordingRealTimeHost : public IRealTimeAIHost
{
public:
    RecordingRealTimeHost() { mainWindow.resize(1920, 1080); }
    // The pages have no parent widget, so the map owns them and those still open are deleted here.
    ~RecordingRealTimeHost() override { qDeleteAll(pages); }

    QWidget *window() override { return &mainWindow; }
    void showDialog(const QString &qmlName, const QString &pageData, bool modal, int x, int y, int width,
                    int height) override
    {
        // Recorded as name|data|modal|x,y,widthxheight, for example page|{}|modal|10,20,300x200.
        shown.append(QStringLiteral("%1|%2|%3|%4,%5,%6x%7")
                         .arg(qmlName, pageData, modal ? QStringLiteral("modal") : QStringLiteral("modeless"))
                         .arg(x)
                         .arg(y)
                         .arg(width)
                         .arg(height));
        // Showing an open page again is recorded but keeps its widget, so pointers to it stay
        // valid.
        if (!pages.contains(qmlName))
            pages.insert(qmlName, new QWidget);
    }
    void closeDialog(const QString &qmlName) override
    {
        closed.append(qmlName);
        // For a page that is not open, take() gives null and the delete does nothing; the call is
        // recorded all the same.
        delete pages.take(qmlName);
    }
    QString waitDialogResult(const QString &qmlName) override
    {
        // The wait ends at once as if the user had closed the page, but closed gets no entry. A
        // page without a scripted result answers with an empty string.
        delete pages.take(qmlName);
        return results.value(qmlName);
    }
    QWidget *openDialog(const QString &qmlName) override { return pages.value(qmlName); }
    void showAlert(const QString &title, const QString &text) override { alerts.append(title + '|' + text); }
    QSize layoutScreenSize() override { return QSize(1920, 1080); }
    QString saveDir() override { return folder; }
    void setSaveDir(const QString &filePath) override { savedDirs.append(filePath); }
    QString chooseSaveFile(const QString &, const QString &proposed, const QString &, QString *chosenFilter) override
    {
        proposals.append(proposed);
        // The filter is optional for the caller, so it is filled in only when asked for.
        if (chosenFilter)
            *chosenFilter = filter;
        return saveName;
    }
    void updateWorkArea() override { ++workAreaUpdates; }
    bool sceneTopLeftInView(QPoint *point) override
    {
        // Without a view the point is left untouched.
        if (!hasView)
            return false;
        *point = corner;
        return true;
    }
    QRect largeWindowRect(const QSize &size) override { return QRect(QPoint(960, 80), size); }
    bool isEnglishSystem() override { return english; }
    bool isEmptyCanvas() override { return emptyCanvas; }
    void openUrl(const QString &url) override { opened.append(url); }

    QWidget mainWindow;
    QMap<QString, QWidget *> pages;
    QMap<QString, QString> results;
    QStringList shown;
    QStringList closed;
    QStringList alerts;
    QStringList opened;
    QStringList proposals;
    QStringList savedDirs;
    QString folder;
    QString filter;
    QString saveName;
    int workAreaUpdates = 0;
    bool hasView = true;
    QPoint corner;
    bool english = true;
    bool emptyCanvas = false;
};

} // namespace aitest
