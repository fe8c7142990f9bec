/*
 * Answers the front end's platform calls with Qt's desktop services: modal dialogs, message boxes,
 * the desktop's URL opener, the system mixer and file copies. The main window is the shared state:
 * it parents the dialogs while visible, is flashed for notifications and decides whether the
 * program counts as being in the background, so it should be set before these are used. The
 * picture dialogs also share the folder last picked from. Dialogs and boxes block their caller in
 * a nested event loop, during which other calls, such as those closing a box, can still arrive.
 */
#include "util/PlatformAPI.h"

#include "util/KVLog.h"
#include "util/SystemVolume.h"
#include "util/UtilFunction.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QWidget>

// Version texts have four parts, as the back end and the update check compare them.
QString CPlatformAPI::programVersion()
{
    QStringList parts = QStringLiteral(VMC_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

namespace {

QString imageFilter(int type)
{
    switch (type) {
    case 1:
        return QStringLiteral("Video Files (*.mp4)");
    case 2:
        return QStringLiteral("Audio Files (*.mp3 *.wav *.wma)");
    case 3:
        return QStringLiteral("App Files (*.msi *.apk)");
    case 4:
        return QStringLiteral("Image/Video Files (*.jpg *.jpeg *.png *.bmp *.gif *.mp4)");
    default:
        return QStringLiteral("Image Files (*.jpg *.jpeg *.png *.bmp *.gif)");
    }
}

} // namespace

CPlatformAPI::CPlatformAPI(QObject *parent)
    : QObject(parent)
    , m_version(programVersion())
    , m_timer(new QTimer(this))
{
    // Single-shot, so it repeats only when its slot starts it again, which happens while the
    // program is in the background.
    m_timer->setSingleShot(true);
    m_timer->setInterval(300);
    connect(m_timer, &QTimer::timeout, this, &CPlatformAPI::SLOT_PlatformTimeout);
}

CPlatformAPI::~CPlatformAPI()
{
    // The boxes are created without a parent, so no other object deletes them; deleting one never
    // shown is a no-op on null.
    delete m_infoBox;
    delete m_questionBox;
}

void CPlatformAPI::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
}

void CPlatformAPI::getAppPaths(QString &appFolder, QString &skinFolder, QString &skinFolder2,
                               QString &languageFolder, QString &soundFolder, QString &dataFolder)
{
    const QString app = QCoreApplication::applicationDirPath();
    appFolder = app + QLatin1Char('/');
    skinFolder = app + QStringLiteral("/skin/");
    skinFolder2 = skinFolder;
    languageFolder = app + QStringLiteral("/language/");
    soundFolder = app + QStringLiteral("/sound/");
    // The per-user data folder of the desktop (XDG_DATA_HOME, ~/.local/share).
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a per-user location the data folder falls back to one beside the program.
    if (userData.isEmpty())
        dataFolder = app + QStringLiteral("/AppData/");
    else
        dataFolder = QDir::fromNativeSeparators(userData) + QStringLiteral("/velmoracode/");
}

QString CPlatformAPI::versionSpecies(const QString &versionText)
{
    const QStringList words = versionText.split(QLatin1Char(' '));
    for (const QString &word : words) {
        const QStringList parts = word.split(QLatin1Char('.'));
        if (parts.size() == 4) {
            bool ok = false;
            const short species = parts.at(2).toShort(&ok);
            return QString::number(ok ? species : 0);
        }
    }
    return QStringLiteral("0");
}

QWidget *CPlatformAPI::dialogParent() const
{
    // The QPointer turns null when the window is destroyed, so a late call gets a dialog without a
    // parent, not a dangling pointer.
    return m_mainWindow && m_mainWindow->isVisible() ? m_mainWindow.data() : nullptr;
}

QString CPlatformAPI::pictureDialogFolder() const
{
    // Checked at each opening, because the remembered folder may have been removed or unmounted
    // since.
    if (!m_pictureFolder.isEmpty() && QFileInfo(m_pictureFolder).isDir())
        return m_pictureFolder;
    return UtilFunction::getDefaultPictureDir();
}

void CPlatformAPI::rememberPictureFolder(const QString &file)
{
    // A cancelled dialog gives an empty path, which must not overwrite the remembered folder.
    if (!file.isEmpty())
        m_pictureFolder = QFileInfo(file).absolutePath();
}

void CPlatformAPI::GetImageByDialog(int type, ImageCallback callback)
{
    Q_UNUSED(type)
    m_imageCallback = std::move(callback);
    // Blocks until the dialog closes, so the callback runs before this method returns. The filter
    // is the same for each type.
    const QString path = QFileDialog::getOpenFileName(
        dialogParent(), QStringLiteral("Load ..."), pictureDialogFolder(),
        QStringLiteral("Image (*.bmp *.png *.jpg *.jpeg *.gif *.tif *.tiff *.psd)"));
    rememberPictureFolder(path);
    if (!path.isEmpty() && m_imageCallback)
        m_imageCallback(true, path);
}

QString CPlatformAPI::GetAppVersion() const
{
    return m_version;
}

QString CPlatformAPI::getAppVersion() const
{
    return m_version;
}

QString CPlatformAPI::GetAppCurrentVersion()
{
    // The version is part of the build, so reading it again gives the same text.
    return programVersion();
}

QString CPlatformAPI::GetAppVersionSpecies() const
{
    return versionSpecies(m_version);
}

QStringList CPlatformAPI::getAlbumImages(int type)
{
    const QStringList files = QFileDialog::getOpenFileNames(
        dialogParent(), QStringLiteral("Select one or more files to open"), pictureDialogFolder(), imageFilter(type));
    // The first file stands for the whole selection when the folder is remembered.
    if (!files.isEmpty())
        rememberPictureFolder(files.first());
    return files;
}

void CPlatformAPI::showInfoMessageBox(const QString &title, const QString &text)
{
    // Made at first use and kept for later calls, which only change its texts.
    if (!m_infoBox)
        m_infoBox = new QMessageBox;
    m_infoBox->setWindowTitle(title);
    m_infoBox->setText(text);
    m_infoBox->setIcon(QMessageBox::Information);
    m_infoBox->exec();
}

void CPlatformAPI::closeInfoMessageBox()
{
    // Ends the exec call still waiting in showInfoMessageBox.
    if (m_infoBox)
        m_infoBox->accept();
}

int CPlatformAPI::showQuestionBox(const QString &title, const QString &text, int type)
{
    Q_UNUSED(type)
    if (!m_questionBox) {
        m_questionBox = new QMessageBox(QMessageBox::Question, QString(), QString(),
                                        QMessageBox::Yes | QMessageBox::No, nullptr,
                                        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    }
    m_questionBox->setWindowTitle(title);
    m_questionBox->setText(text);
    // Answers a QMessageBox::StandardButton value: Yes or No from the user, or Cancel when
    // closeQuestionBox ended the wait.
    return m_questionBox->exec();
}

void CPlatformAPI::closeQuestionBox()
{
    // Cancel is not among the box's buttons, so the caller can tell this from an answer by the
    // user.
    if (m_questionBox)
        m_questionBox->done(QMessageBox::Cancel);
}

// The text is not displayed; the window only asks for attention for 1000 ms, and Qt skips that
// when it is already active.
void CPlatformAPI::ShowNotification(const QString &message)
{
    Q_UNUSED(message)
    if (m_mainWindow)
        QApplication::alert(m_mainWindow, 1000);
}

bool CPlatformAPI::isBackground() const
{
    // The active window is null while another program has the focus. A separate dialog of this
    // program being active also counts as background, since it is not the main window.
    return !m_mainWindow || QApplication::activeWindow() != m_mainWindow->window();
}

bool CPlatformAPI::isOpenableUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

void CPlatformAPI::openUrl(const QString &url)
{
    const QUrl target(url, QUrl::TolerantMode);
    if (!isOpenableUrl(target)) {
        // User info and query are left out of the log because they may carry credentials, and the
        // length is capped at 200 characters.
        writeLog(QStringLiteral("openUrl: refused, not a web or mail address: ")
                 + target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery).left(200));
        return;
    }
    QDesktopServices::openUrl(target);
}

int CPlatformAPI::GetVolumeValue()
{
    return CSystemVolume::volumePercent();
}

int CPlatformAPI::GetVolumeValueEx()
{
    return CSystemVolume::volumePercent();
}

bool CPlatformAPI::SetVolumeValue(int percent)
{
    return CSystemVolume::setVolumePercent(percent);
}

bool CPlatformAPI::SetVolumeValueEx(int percent)
{
    return CSystemVolume::setVolumePercent(percent);
}

void CPlatformAPI::NotifyKBEvent(int height)
{
    // A height of 0 or less reports the keyboard as hidden; the height is passed on unchanged.
    emit keyboardVisibleChanged(height > 0, height);
}

void CPlatformAPI::GetCaptureImage(bool hide, int quality, int windowType)
{
    Q_UNUSED(windowType)
    GetCaptureImage(hide, quality);
}

void CPlatformAPI::GetCaptureImage(bool hide, int quality)
{
    Q_UNUSED(quality)
    m_captureHide = hide;
}

QString CPlatformAPI::getSdcardPath() const
{
    // Absolute paths already begin with "/" here.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // "/home/a/Pictures" comes back unchanged, while an empty location becomes "/".
    return pictures.startsWith(QLatin1Char('/')) ? pictures : QLatin1Char('/') + pictures;
}

QString CPlatformAPI::getLanguageCode() const
{
    return QStringLiteral("en_US");
}

QString CPlatformAPI::getFilesNameByPath(const QString &path) const
{
    // The answer is an empty JSON array whatever the path, so callers can still parse it.
    Q_UNUSED(path)
    return QStringLiteral("[]");
}

int CPlatformAPI::GetPushType() const
{
    return -1;
}

void CPlatformAPI::SLOT_PlatformTimeout()
{
    // No camera, album or capture request is ever pending on the desktop, so there
    // is nothing to deliver; while in the background the check simply comes again.
    if (isBackground())
        m_timer->start();
}

bool CPlatformAPI::SaveImageToStorage(const QString &path) const
{
    const QFileInfo source(path);
    // The order matters: the empty path and the file tests come first, so the image reader only
    // opens existing, readable files.
    if (path.isEmpty() || !source.isFile() || !source.isReadable() || !QImageReader(path).canRead()) {
        writeLog(QStringLiteral("SaveImageToStorage: not a readable picture: ") + path);
        return false;
    }
    const QDir folder(UtilFunction::getDefaultPictureDir());
    // The file's own name only: a name never reaches outside the folder.
    const QString base = source.completeBaseName();
    // "a.b.png" splits into "a.b" and ".png", so a number goes before the last suffix only; a name
    // without a suffix gets no stray dot.
    const QString suffix = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
    QString target = folder.filePath(base + suffix);
    // If "cat.png" is taken, "cat (1).png" is tried next, then "cat (2).png", up to 9999.
    for (int n = 1; QFileInfo::exists(target) && n < 10000; ++n)
        target = folder.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
    // Covers the case that all those names are taken. QFile::copy also refuses to overwrite, so a
    // file appearing after the test is not lost.
    if (QFileInfo::exists(target) || !QFile::copy(path, target)) {
        writeLog(QStringLiteral("SaveImageToStorage: not stored: ") + target);
        return false;
    }
    return true;
}

