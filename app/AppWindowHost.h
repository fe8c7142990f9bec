#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

class IAnimatedEditorHost;
class IProgramHost;
class QWidget;

// What the application instance asks of its main window: the widget it
// watches and parents to, results of the online services it relays, closing a
// dialog page, and the window's side of the block programs, which it hands to
// the program controller it owns. app/ may not include the window.
class IAppWindowHost
{
public:
    // The window as a widget; the instance uses the window only while it lives.
    virtual QWidget *windowWidget() = 0;
    // Closes the QML page `qmlName` of the dialog host, if it is open.
    virtual void closeDialog(const QString &qmlName, const QVariantMap &results) = 0;
    // Results of the online image services.
    virtual void onImageProcessResult(int nType, int nCode, const QString &strFilePath, const QString &strUrl) = 0;
    virtual void onImageUserProcessResult(int nType, int nCode, const QJsonObject &result) = 0;
    // What the program controller reaches the window through.
    virtual IProgramHost *programHost() = 0;
    // What the costume editor reaches the window through.
    virtual IAnimatedEditorHost *costumeEditorHost() = 0;

protected:
    virtual ~IAppWindowHost() = default;
};
