/*
 * Shows a generated picture in a frameless modal window over a darkened main window, and provides
 * a busy window that closes itself after a time. The holder creates the dark overlay and the
 * picture window, feeds it newer pictures and drops both when the window reports its closing. The
 * picture window exists at most once, tracked by a static pointer, and deletes itself. Saving,
 * inserting and bringing the panels back go through the controller.
 */
#include "ai/AILivePreview.h"

#include "ai/AIPaintFiles.h"
#include "ai/AIPaintHost.h"
#include "ai/RealTimeAIHost.h"
#include "ai/ZoRTAIController.h"
#include "util/KVAppSetting.h"

#include <QCloseEvent>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTimer>

CAILivePreviewImage *CAILivePreviewImage::s_instance = nullptr;

CAILivePreviewImage *CAILivePreviewImage::GetInstance(const QString &path, QWidget *anchor,
                                                      CZoRTAIController *controller)
{
    // Only the first call creates the window; later calls return the existing one and ignore their
    // arguments. Without an anchor and with no window open the answer is null.
    if (!s_instance && anchor)
        s_instance = new CAILivePreviewImage(path, anchor, controller);
    return s_instance;
}

CAILivePreviewImage *CAILivePreviewImage::existing()
{
    return s_instance;
}

CAILivePreviewImage::CAILivePreviewImage(const QString &path, QWidget *anchor, CZoRTAIController *controller)
    : m_anchor(anchor)
    , m_controller(controller)
    , m_imagePath(path)
{
    m_wR = float(aipaint::widthRatio());
    m_hR = float(aipaint::heightRatio());
    // Sizes are designed for 1440 x 810 and scaled by the screen ratios: a ratio of 0.5 both ways
    // gives 720 x 405.
    const int w = int(1440 * m_wR);
    const int h = int(810 * m_hR);
    resize(w, h);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_Hover);
    setModal(true);
    // Without settings the window stays bare, with no children built, which is why the methods
    // below test their widgets before using them.
    if (!CKVAppSetting::existingInstance())
        return;
    m_image = new QLabel(this);
    m_image->setGeometry(0, 0, w, h);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setStyleSheet(QStringLiteral("QLabel{background-color:#1b1b1b;border-radius:6px;}"));
    m_busy = new QLabel(this);
    m_busy->setGeometry(0, 0, w, h);
    m_busy->setAlignment(Qt::AlignCenter);
    // QLabel does not take ownership of a movie, so the label is made its parent.
    auto *movie = new QMovie(aipaint::skinFile(QStringLiteral("image_busy_goon.gif")), QByteArray(), m_busy);
    m_busy->setMovie(movie);
    movie->start();
    QString themeFolder = aipaint::themeSkinFile(QString());
    // The style sheet below adds "/icon/close.svg" itself, so a trailing slash would be doubled.
    if (themeFolder.endsWith(QLatin1Char('/')))
        themeFolder.chop(1);
    m_close = new QPushButton(this);
    m_close->setGeometry(int(w - 38 * m_wR), int(14 * m_hR), int(24 * m_wR), int(24 * m_hR));
    m_close->setStyleSheet(QStringLiteral("QPushButton{background-color:#242424;border-image: url(%1/icon/close.svg);"
                                          "border-radius: 6px;}QPushButton:hover{background-color:#797979;}")
                               .arg(themeFolder));
    connect(m_close, &QPushButton::clicked, this, &CAILivePreviewImage::onButtonClose);
    m_bar = new QLabel(this);
    // At ratio 1 the bar starts at 750 and the buttons at 767. Save as spans 1240 to 1330 and
    // insertion 1340 to 1430, leaving 10 pixels on the right.
    const int barY = int(h - 60 * m_hR);
    m_bar->setGeometry(0, barY, w, int(62 * m_hR));
    m_bar->setStyleSheet(QStringLiteral("QLabel{background-color:rgba(0,0,0,192);border-bottom-left-radius:0px;"
                                        "border-bottom-right-radius:0px;}"));
    // This text closes the rule that each button opens with its own background colour, so it has
    // to stand between that opening and the hover rule.
    const QString font = QStringLiteral("color:white;font-size:%1px;font-family:%2;}")
                             .arg(aipaint::fontSize("font16", 16))
                             .arg(aipaint::quotedFontFamily());
    const QString hover = QStringLiteral("QPushButton:hover{background-color:#515151;image-position: left center;}");
    m_saveAs = new QPushButton(aipaint::text("IDS_SHORTCUTS_SAVE_AS_FILE", "Save as"), this);
    m_saveAs->setGeometry(int(w - 200 * m_wR), int(barY + 17 * m_hR), int(90 * m_wR), int(36 * m_hR));
    m_saveAs->setStyleSheet(QStringLiteral("QPushButton{background-color:#797979;border-radius: 6px;") + font + hover);
    connect(m_saveAs, &QPushButton::clicked, this, &CAILivePreviewImage::onButtonSaveAs);
    m_insert = new QPushButton(aipaint::text("IDS_LABEL_INSERTION", "Insertion"), this);
    m_insert->setGeometry(int(w - 100 * m_wR), m_saveAs->y(), int(90 * m_wR), int(36 * m_hR));
    m_insert->setStyleSheet(QStringLiteral("QPushButton{background-color:#027AFF;border-radius: 6px;") + font + hover);
    connect(m_insert, &QPushButton::clicked, this, &CAILivePreviewImage::onButtonInputImage);
    showBar(false);
    showImage(path);
}

// Covers deletion by the holder, which does not go through release().
CAILivePreviewImage::~CAILivePreviewImage()
{
    if (s_instance == this)
        s_instance = nullptr;
}

void CAILivePreviewImage::showImage(const QString &path)
{
    if (!m_image)
        return;
    QImageReader reader(path);
    const QImage image = reader.read();
    // The picture is fitted into a square of the label's height: at 810, a 1024 x 1024 picture
    // shows at 810 x 810 and a 1024 x 512 one at 810 x 405. An unreadable file clears the view.
    const int side = m_image->height();
    m_image->setPixmap(image.isNull() ? QPixmap()
                                      : QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio,
                                                                        Qt::SmoothTransformation)));
}

void CAILivePreviewImage::upShowImageFile(const QString &path)
{
    if (path.isEmpty())
        return;
    // The first real result ends the waiting animation, which lies over the picture label and
    // would otherwise cover it.
    if (m_busy) {
        m_busy->clear();
        m_busy->hide();
    }
    showImage(path);
    // Save-as and insertion act on the picture shown, not the first one.
    m_imagePath = path;
}

void CAILivePreviewImage::aigcAsSaveFile(const QString &path)
{
    IRealTimeAIHost *host = m_controller ? m_controller->realTimeHost() : nullptr;
    if (path.isEmpty() || !host)
        return;
    const QString chosen = m_controller->getSaveFilePath(QString());
    // An empty choice means no target file, and nothing is written.
    if (!chosen.isEmpty())
        CZoRTAIController::saveImageAs(path, chosen);
}

void CAILivePreviewImage::onButtonSaveAs()
{
    aigcAsSaveFile(m_imagePath);
}

void CAILivePreviewImage::onButtonInputImage()
{
    if (!m_imagePath.isEmpty() && m_controller && m_controller->paintHost())
        m_controller->paintHost()->loadImage(m_imagePath, QStringLiteral("image"));
}

void CAILivePreviewImage::onButtonClose()
{
    // done() hides the dialog without a close event, so this path repeats what closeEvent does:
    // report, show the panels again, release.
    done(3);
    emit onDialogClose();
    if (m_controller) {
        m_controller->showHideQmlDialg(true, QString(), QPoint());
        m_controller->showHideAigcDialg(true);
    }
    release();
}

bool CAILivePreviewImage::barShown() const
{
    // isHidden reflects the bar's own state; isVisible would also be false whenever the window
    // itself is not on screen.
    return m_bar && !m_bar->isHidden();
}

void CAILivePreviewImage::showBar(bool show)
{
    // The casts give the list one element type, as the bar is a label and the others are buttons.
    for (QWidget *widget : {static_cast<QWidget *>(m_bar), static_cast<QWidget *>(m_saveAs),
                            static_cast<QWidget *>(m_insert)}) {
        if (widget)
            widget->setVisible(show);
    }
}

void CAILivePreviewImage::enterEvent(QEvent *event)
{
    showBar(true);
    QDialog::enterEvent(event);
}

void CAILivePreviewImage::leaveEvent(QEvent *event)
{
    showBar(false);
    QDialog::leaveEvent(event);
}

// Draws nothing on purpose: the background is translucent, and only the child widgets are to be
// seen.
void CAILivePreviewImage::paintEvent(QPaintEvent *)
{
}

void CAILivePreviewImage::closeEvent(QCloseEvent *event)
{
    emit onDialogClose();
    if (m_controller) {
        m_controller->showHideQmlDialg(true, QString(), QPoint());
        m_controller->showHideAigcDialg(true);
    }
    release();
    QDialog::closeEvent(event);
}

void CAILivePreviewImage::release()
{
    // The pointer is cleared at once although deletion waits for the event loop, so GetInstance
    // builds a new window instead of returning one about to go. Deleting directly would destroy
    // the close button inside its own click.
    if (s_instance == this)
        s_instance = nullptr;
    deleteLater();
}

// ---- the holder ----

CAILivePreview::CAILivePreview(QWidget *anchor, CZoRTAIController *controller)
    : m_anchor(anchor)
    , m_controller(controller)
{
}

CAILivePreview::~CAILivePreview()
{
    delete m_imageWindow.data();
    delete m_overlay.data();
}

// The path counts only when the window is created; while one is open, upViewImage is the way to
// change the picture.
void CAILivePreview::openViewImage(const QString &path)
{
    if (!m_anchor)
        return;
    if (!m_imageWindow) {
        m_imageWindow = CAILivePreviewImage::GetInstance(path, m_anchor, m_controller);
        connect(m_imageWindow, &CAILivePreviewImage::onDialogClose, this, &CAILivePreview::onButtonCloseBack);
    }
    if (!m_overlay) {
        m_overlay = new QWidget(m_anchor);
        m_overlay->setStyleSheet(QStringLiteral("QWidget { background-color: rgba(0,0,0,192);}"));
    }
    // Set on each opening, so the overlay matches the anchor's present size.
    m_overlay->setGeometry(0, 0, m_anchor->width(), m_anchor->height());
    m_overlay->show();
    m_imageWindow->show();
}

void CAILivePreview::upViewImage(const QString &path)
{
    if (!path.isEmpty() && m_imageWindow && m_overlay)
        m_imageWindow->upShowImageFile(path);
}

void CAILivePreview::onButtonCloseBack()
{
    if (m_overlay) {
        m_overlay->close();
        m_overlay->deleteLater();
    }
    // The window releases itself once its close or click has been handled.
    if (m_imageWindow)
        disconnect(m_imageWindow, nullptr, this, nullptr);
    // Forgetting the window lets the next openViewImage create and connect a fresh one.
    m_imageWindow = nullptr;
}

void CAILivePreview::onButtonClose()
{
    done(3);
    emit onDialogClose();
}

// ---- the busy window ----

CAILoadingAnimationsDialog::CAILoadingAnimationsDialog(const QString &text, QWidget *anchor)
    : m_anchor(anchor)
    , m_text(text)
{
    m_wR = float(aipaint::widthRatio());
    m_hR = float(aipaint::heightRatio());
    // Without an anchor the window has no size of its own and starts at 0 x 0.
    m_width = anchor ? anchor->width() : 0;
    m_height = anchor ? anchor->height() : 0;
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget { background-color: rgba(0,0,0,192);}"));
    setWindowOpacity(0.7);
    setAttribute(Qt::WA_Hover);
    setModal(true);
    resize(m_width, m_height);
    m_busy = new QLabel(this);
    const int side = int(350 * m_wR);
    // Centres the animation: over a 1920 x 1080 anchor at ratio 1 its corner lies at 785, 365.
    m_busy->setGeometry(int((m_width - 350 * m_wR) * 0.5), int((m_height - 350 * m_hR) * 0.5), side,
                        int(350 * m_hR));
    m_busy->setAlignment(Qt::AlignCenter);
    auto *movie = new QMovie(aipaint::skinFile(QStringLiteral("image_busy_goon.gif")), QByteArray(), m_busy);
    movie->setScaledSize(QSize(side, int(350 * m_hR)));
    m_busy->setMovie(movie);
    movie->start();
}

void CAILoadingAnimationsDialog::startAnimation()
{
    show();
    // A running timer is left alone, so repeated calls do not prolong the wait.
    if (!m_timer.isActive())
        m_timer.start(m_timeout, this);
}

void CAILoadingAnimationsDialog::timerEvent(QTimerEvent *event)
{
    // Compared before the stop, which resets the timer's id. The timer would repeat, so stopping
    // it makes it fire once.
    const bool mine = event->timerId() == m_timer.timerId();
    m_timer.stop();
    if (mine) {
        emit onDialogClose();
        close();
    }
}

void CAILoadingAnimationsDialog::closeEvent(QCloseEvent *event)
{
    emit onDialogClose();
    QDialog::closeEvent(event);
}

void CAILoadingAnimationsDialog::onButtonClose()
{
    done(3);
    emit onDialogClose();
}
