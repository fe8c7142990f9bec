#pragma once

#include "ui/DialogPageFlag.h"

#include <QObject>
#include <QString>

class CDialogHost;
class IDialogPageHost;
class QQuickWidget;

// What opening, showing and closing a page does beyond the dialog host's own
// work (ui/DialogHost.h): the context and picture providers a new page gets
// (its rows in DialogPageTable.cpp, published by the window), the page flags,
// the shortcuts some pages turn off, what other parts of the window follow
// while a page is up, and the colour selection page's placement. The window's
// side of the dialog host forwards its page steps here.
class CDialogPageController : public QObject
{
    Q_OBJECT

public:
    CDialogPageController(IDialogPageHost *host, CDialogHost *dialogs, QObject *parent = nullptr);

    // A new page's view before its source is set.
    void preparePage(const QString &qmlName, QQuickWidget *view);
    // The page has been shown (new or again) with the caller's page data.
    void pageShown(const QString &qmlName, const QString &callerData);
    // The page was closed or hidden; wasOpen is false when it was not up.
    void pageClosed(const QString &qmlName, bool wasOpen);

    bool isPageFlagSet(DialogPageFlag flag) const;

    // The colour selection page for the colour opkey ("foregroundcolor",
    // "effectcolor", ...): placed by its caller's panel and started with the
    // eyedropper when fromEyedropper, else over the whole window.
    void showColorSelectionDialog(const QString &opkey, const QString &params, bool fromEyedropper);
    // Whether the colour page was last opened from a tool's eyedropper.
    bool isColorDialogFromEyedropper() const;

    // The browse page's picture and the batch page's tab, reset as their pages open and close.
    int browserIndex() const;
    QString batchPage() const;

signals:
    // The batch or puzzle page was shown with the caller's data (the quick application).
    void notifyQuickApplication(const QString &callerData);
    // The new-image page was opened to choose a template.
    void selectTemplateFile();
    void notifySmartBeautyWindowSelecetApp(const QString &callerData);
    // The colour selection page closed.
    void notifyCloseColorDialog();

private:
    void raiseOpenFlags(const QString &qmlName);
    void lowerOpenFlags(const QString &qmlName);
    void publishPageContext(const QString &qmlName, QQuickWidget *view);
    void addPictureProviders(const QString &qmlName, QQuickWidget *view);

    IDialogPageHost *m_host;
    CDialogHost *m_dialogs;
    bool m_colorDialogFromEyedropper = true;
    // The open colour page raised the blur-preview flag.
    bool m_colorPageRaisedBlur = false;
    int m_browserIndex = -1;
    QString m_batchPage = QStringLiteral("rename");
};
