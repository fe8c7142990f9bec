#pragma once

#include <QRect>
#include <QString>
#include <QVariantMap>

class WatermarkImageProvider;

// The window's dialog host as the image-effect controllers use it.
class IImageEffectDialogHost
{
public:
    // Opens a modal page over the whole window.
    virtual void showPage(const QString &qmlName, const QString &pageData) = 0;
    // Opens a page that leaves the window usable, at a place of its own.
    virtual void showPanel(const QString &qmlName, const QRect &geometry) = 0;
    virtual void closePage(const QString &qmlName, const QVariantMap &results) = 0;
    // Buttons and icons as the window's widget message box takes them.
    virtual int showMsgBox(const QString &title, const QString &text, int buttons, int icon) = 0;
    // The QML message page: buttons "OK", "YESNO"...; icons "INFO", "WARNING"...;
    // answers 0 for Yes/OK.
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;
    virtual void showInformationBox(const QString &text) = 0;
    // Sends the selected picture to the back end's stylize service.
    virtual void sendOnlineStylize(const QVariantMap &parameters) = 0;
    // Kind 3: the effect progress page.
    virtual void showProgressDialog(int kind) = 0;
    virtual void stopProgressBar(int percent) = 0;
    // False once the user asked the running work to stop.
    virtual bool isLoadingGoesOn() = 0;
    // Shortcuts are off while an effect page is up.
    virtual void setShortcutEnabled(bool enabled) = 0;
    // The picture provider an open page got; null while that page is not open.
    virtual WatermarkImageProvider *dialogImageProvider(const QString &providerName) = 0;

protected:
    virtual ~IImageEffectDialogHost() = default;
};
