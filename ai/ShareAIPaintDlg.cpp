/*
 * Shows one picture, scaled to fit, in a frameless window with an optional name label on top. The
 * constructor puts up a default picture and subscribes to the controller's announcements and to
 * the application's screen signals; after that an announced file that can be read replaces the
 * picture, and a resize fits it again. m_image holds the scaled picture the label shows, and the
 * screen count taken at construction is the baseline for judging later screen signals.
 */
#include "ai/ShareAIPaintDlg.h"

#include "ai/AIPaintFiles.h"
#include "ai/ZoRTAIController.h"
#include "ai/ZoScreenManage.h"
#include "util/KVAppSetting.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QScreen>

namespace {

// Result pictures larger than this a side are not shown.
const int kLargestSide = 16384;

QImage readPicture(const QString &path)
{
    return aipaint::readPicture(path, kLargestSide);
}

} // namespace

// The controller may be null: the window then shows its default picture and still follows the
// screens, but gets no results.
CShareAIPaintDlg::CShareAIPaintDlg(CZoRTAIController *controller)
    : m_controller(controller)
    , m_screenCount(CZoScreenManage::screens().size())
{
    if (controller)
        connect(controller, &CZoRTAIController::notifyShareAIPainting, this, &CShareAIPaintDlg::onNotifyShareAIPainting);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &CShareAIPaintDlg::onScreensChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &CShareAIPaintDlg::onScreensChanged);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QWidget{background-color:#363636;border-radius:0px;border-width:0px;"
                                 "border-color:#797979;}"));
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    if (setting) {
        m_wR = setting->getObjectWidthRatio();
        m_hR = setting->getObjectHeightRatio();
    }
    m_imageLabel = new QLabel(this);
    // A starting size for scaling the default picture, replaced by the window's own size in
    // resizeEvent. The aspect ratio is kept, so a 3840x2160 picture becomes 1920x1080 here and is
    // centred in the label.
    m_imageLabel->setGeometry(0, 0, 1920, 1680);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    m_image = readPicture(aipaint::skinFile(QStringLiteral("image_ai_painting_default.png")));
    if (!m_image.isNull()) {
        m_image = m_image.scaled(m_imageLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_imageLabel->setPixmap(QPixmap::fromImage(m_image));
    }
    m_userName = new QLabel(this);
    m_userName->setAttribute(Qt::WA_TranslucentBackground, false);
    m_userName->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(27,27,27,0.5);border-radius:6px;"
                                             "border:0px solid #9E9E9E;font-size:%1px;font-family:%2;color:#9E9E9E}")
                                  .arg(setting ? setting->getFontSize(12) : 12)
                                  .arg(setting ? setting->getFontFamily() : QString()));
    m_userName->setGeometry(10, 10, 284, 50);
    m_userName->raise();
    m_userName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const QString name = setting ? setting->getUserName() : QString();
    // A name wider than the label is cut with an ellipsis; the tooltip keeps it whole.
    m_userName->setText(m_userName->fontMetrics().elidedText(name, Qt::ElideRight, m_userName->width()));
    m_userName->setToolTip(name);
    m_userName->hide();
}

void CShareAIPaintDlg::setShowUserName(bool show)
{
    m_showUserName = show;
    m_userName->setVisible(show);
}

void CShareAIPaintDlg::onNotifyShareAIPainting(const QString &shareImagePath)
{
    // Taken over before the file is read, so imagePath() names the newest announcement even while
    // image() still holds the picture before it.
    m_imagePath = shareImagePath;
    const QImage image = readPicture(shareImagePath);
    // A file that is gone or no picture leaves the last picture up.
    if (image.isNull())
        return;
    m_image = image.scaled(m_imageLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_imageLabel->setPixmap(QPixmap::fromImage(m_image));
    update();
}

void CShareAIPaintDlg::resizeEvent(QResizeEvent *event)
{
    m_imageLabel->setGeometry(rect());
    if (!m_image.isNull()) {
        m_image = m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_imageLabel->setPixmap(QPixmap::fromImage(m_image));
    }
    QDialog::resizeEvent(event);
}

void CShareAIPaintDlg::onScreensChanged()
{
    // Going from 2 screens to 1 closes the window, going from 2 to 3 leaves it open, and both
    // reset the controller's screen mode. A signal that leaves the count as it was does nothing.
    const int count = CZoScreenManage::screens().size();
    if (count == m_screenCount)
        return;
    if (count <= m_screenCount)
        close();
    m_screenCount = count;
    if (m_controller)
        m_controller->resetScreenMode();
}
