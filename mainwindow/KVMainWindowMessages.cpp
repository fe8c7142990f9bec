// Message boxes: the widget box run in its own modal loop, and the QML message
// page shown through the dialog host.

#include "mainwindow/KVMainWindowPrivate.h"

#include "ui/KVMsgBox.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDesktopServices>
#include <QStorageInfo>
#include <QUrl>

namespace {

const char kMessagePage[] = "KvMessageDialog.qml";

// Unknown names fall back to a plain OK box with the information icon.
int buttonSetValue(const QString &name)
{
    static const QHash<QString, int> kSets = {
        {QStringLiteral("OK"), 1},      {QStringLiteral("OKCANCEL"), 2},     {QStringLiteral("YESNO"), 4},
        {QStringLiteral("YESNOCANCEL"), 8}, {QStringLiteral("SMB_YESOPEN"), 16},
    };
    return kSets.value(name, 1);
}

int iconValue(const QString &name)
{
    static const QHash<QString, int> kIcons = {
        {QStringLiteral("ERROR"), 1}, {QStringLiteral("QUESTION"), 2},
        {QStringLiteral("WARNING"), 4}, {QStringLiteral("INFO"), 8},
    };
    return kIcons.value(name, 8);
}

QString translated(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

const qint64 kMinFreeDiskBytes = 1073741824;

// The message page over the whole screen, modal; returns at once.
void showMessagePage(CKVMainWindow *window)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    window->showDialog(QLatin1String(kMessagePage), QString(), true, 0, 0, setting->getScreenWidth(),
                       setting->getScreenHeight(), true);
}

} // namespace

int CKVMainWindow::showMessage(const QString &msgTitle, const QString &msgContent, const QString &strType,
                               const QString &strIcon)
{
    return showMsgBox(msgTitle, msgContent, buttonSetValue(strType), iconValue(strIcon));
}

int CKVMainWindow::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    MainWindowDialogState &g = d->dialogs;
    // A second box while one is up is refused as Cancel: never as a Yes that
    // nobody gave.
    if (g.widgetBoxUp) {
        writeLog(QStringLiteral("message box refused while another is open: ") + title + QStringLiteral(" / ") + text);
        return CKVMsgBox::ResultCancel;
    }
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const int w = int(double(setting->getObjectWidthRatio()) * 560.0);
    const int h = int(double(setting->getObjectHeightRatio()) * 290.0);

    g.widgetBoxUp = true;
    d->ui.shortcutsEnabled = false;
    int result = CKVMsgBox::ResultCancel;
    {
        CKVMsgBox box(this, buttons, icon);
        box.setGeometry((setting->getScreenWidth() - w) / 2, (setting->getScreenHeight() - h) / 2, w, h);
        box.setTitle(title);
        box.setMessage(text);
        result = box.exec();
    }
    d->ui.shortcutsEnabled = true;
    g.widgetBoxUp = false;
    return result;
}

bool CKVMainWindow::isMessageBoxShowing() const
{
    return d->dialogs.widgetBoxUp;
}

void CKVMainWindow::showInformationBox(const QString &info)
{
    showMessage(translated("IDS_SETUP_MSG_TITLE", "Message"), info, QStringLiteral("OK"), QStringLiteral("WARNING"));
}

void CKVMainWindow::showOpenMessageBox(const QString &info, const QString &filePath)
{
    const int result = showMessage(translated("IDS_SETUP_MSG_TITLE", "Message"), info, QStringLiteral("SMB_YESOPEN"),
                                   QStringLiteral("WARNING"));
    if (result == CKVMsgBox::ResultOpen)
        QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

void CKVMainWindow::showQmlMessage(const QString &title, const QString &text, const QString &type, bool silentAnswer)
{
    QVariantMap &params = d->dialogs.messageParams;
    params.insert(QStringLiteral("type"), type);
    params.insert(QStringLiteral("title"), title);
    params.insert(QStringLiteral("text"), text);
    params.insert(QStringLiteral("confirm"), translated("IDS_BTN_CONFIRM", "confirm"));
    if (silentAnswer)
        d->dialogs.answerHandler = [](const QString &) {};
    showMessagePage(this);
}

void CKVMainWindow::setMessageAnswerHandler(std::function<void(const QString &)> handler)
{
    d->dialogs.answerHandler = std::move(handler);
}

void CKVMainWindow::showFileErrorMessage(const QString &path, int kind)
{
    if (path.endsWith(QLatin1String("kestrova.main")))
        return;
    // A file URL names the local path (the leading "/" stays).
    const QUrl url(path);
    const QString shown = path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? url.toLocalFile() : path;
    const QString readError = translated("IDS_MSGBOX_ERRORREAD", "");
    QString text = readError + QStringLiteral(" %1").arg(shown);
    if (kind == 0)
        text += translated("IDS_MSGBOX_DIR_NOEXIST", "");
    // A full disk is the likelier cause: its own warning replaces this one.
    if (checkDiskSpace(true))
        showQmlMessage(translated("IDS_MSGBOX_WARN_TITLE", ""), text, QStringLiteral("warning"), true);
    waitDialogResult(QLatin1String(kMessagePage));
}

bool CKVMainWindow::checkDiskSpace(bool warn)
{
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false);
    const QStorageInfo storage(folder);
    // An unknown drive is not reported as full: the write itself will tell.
    if (!storage.isValid() || !storage.isReady()) {
        writeLog(QStringLiteral("free disk space unknown for ") + folder);
        return true;
    }
    if (storage.bytesAvailable() >= kMinFreeDiskBytes)
        return true;
    writeLog(QStringLiteral("disk space low: ") + formatFileSize(storage.bytesAvailable())
             + QStringLiteral(" free for ") + folder);
    if (warn) {
        showQmlMessage(translated("IDS_MSGBOX_WARN_TITLE", ""),
                       translated("IDS_MSGINFO_DISKSPACEISFULL_WARNING", "Your disk space is full."),
                       QStringLiteral("warning"), true);
    }
    return false;
}

void CKVMainWindow::setPendingPerspectiveWarp(int kind)
{
    d->dialogs.perspectivePending = true;
    d->dialogs.perspectiveKind = kind;
}

void CKVMainWindow::clearPendingPerspectiveWarp()
{
    d->dialogs.perspectivePending = false;
}

bool CKVMainWindow::askApplyPerspective()
{
    MainWindowDialogState &g = d->dialogs;
    if (!g.perspectivePending)
        return true;
    g.messageParams.insert(QStringLiteral("type"), QStringLiteral("yes_no"));
    g.messageParams.insert(QStringLiteral("title"),
                           translated("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE_PROMPT_TITLE", "Question"));
    g.messageParams.insert(QStringLiteral("text"),
                           translated("IDS_OBJECT_PHOTO_TRANSFORM_PERSPECTIVE_PROMPT", "do you apply it"));
    g.messageParams.insert(QStringLiteral("confirm"), translated("IDS_BTN_YES", "Yes"));
    g.lastAnswer.clear();
    g.answerHandler = [this](const QString &answer) {
        MainWindowDialogState &g = d->dialogs;
        if ((answer == QLatin1String("yes") || answer == QLatin1String("no")) && g.perspectivePending) {
            const int mode = answer == QLatin1String("yes") && g.perspectiveKind == 2 ? 3 : 0;
            // Cleared first: the warp step may set up another one.
            clearPendingPerspectiveWarp();
            doPerspectiveWarp(mode);
        }
        g.lastAnswer = answer;
    };
    showMessagePage(this);
    // The page closes before it answers from the same handler, so the answer is in when the wait ends.
    waitDialogResult(QLatin1String(kMessagePage));
    return g.lastAnswer == QLatin1String("yes") || g.lastAnswer == QLatin1String("no");
}

QVariantMap CKVMainWindow::getMessageboxParam() const
{
    return d->dialogs.messageParams;
}

void CKVMainWindow::setMessageboxParam(const QString &key, const QVariant &value)
{
    d->dialogs.messageParams.insert(key, value);
}

void CKVMainWindow::messageboxDoModal(const QString &result)
{
    // Copied: the handler may set another one.
    const std::function<void(const QString &)> handler = d->dialogs.answerHandler;
    if (handler)
        handler(result);
}

void CKVMainWindow::showMessageInfo()
{
    showDialog(QStringLiteral("KvMessage.qml"), QString(), false, 0, 0, width(), height(), true);
}

CObjectListModel *CKVMainWindow::userMessageModel() const
{
    return d->dialogs.userMessages.get();
}
