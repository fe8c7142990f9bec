/*
 * Builds the splash window from labels placed on a 900 by 612 design grid and scaled by the
 * settings' width ratio. The constructor creates the labels, loads the artwork and the tip,
 * centres the window and then calls layOut(), which needs the pictures to be there. showSplash()
 * is called afterwards; it shows the page, steps the progress text and holds the thread for a
 * second. It returns with the page still up, so closing it is left to the caller.
 */
#include "app/StartPageDlg.h"

#include "app/KVTipsController.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QThread>
#include <QThreadPool>
#include <QTime>

namespace {

// Window size in design units; a ratio of 0.5 gives 450 by 306 pixels.
constexpr int kDesignWidth = 900;
constexpr int kDesignHeight = 612;
// Distance from the window's top to the right-hand column, in design units.
constexpr int kColumnTop = 58;
constexpr unsigned long kShowPauseMs = 1000;

QString translated(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QString::fromLatin1(key), QString::fromUtf8(defaultText));
}

} // namespace

struct CStartPageDlg::Private
{
    // Kept at the size they were loaded; layOut() scales copies to fit the labels.
    QPixmap background;
    QPixmap logo;
    QPixmap maker;
    QPixmap tipIcon;

    // The labels are children of the window, which deletes them, so plain pointers are enough.
    QLabel *backgroundLabel = nullptr;
    QLabel *logoLabel = nullptr;
    QLabel *makerLabel = nullptr;
    QLabel *noticeSignLabel = nullptr;
    QLabel *yearRangeLabel = nullptr;
    QLabel *makerLineLabel = nullptr;
    QLabel *noticeWordLabel = nullptr;
    QLabel *authorLineLabel = nullptr;
    QLabel *progressLabel = nullptr;
    QLabel *tipBoxLabel = nullptr;
    QLabel *tipIconLabel = nullptr;
    QLabel *tipTitleLabel = nullptr;
    QLabel *tipTextLabel = nullptr;
    QLabel *panelLabel = nullptr;

    // Held apart from the label so that layOut() can put the current text back. Empty until
    // showSplash() runs.
    QString progressText;
    QString tipText;
};

namespace {

// The start page's own PNG files, read by Qt's built-in PNG reader: a reader
// left to guess the format asks every image plug-in installed first, which
// loads them all with their codec libraries before the first window shows.
QPixmap startPagePicture(const QString &path)
{
    QImageReader reader(path, "png");
    // Naming the format alone is not enough: with detection left on, the reader may still go by
    // the content and ask other plug-ins.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        image = QImage(path); // not PNG after all: whatever Qt can make of it
    return QPixmap::fromImage(image);
}

} // namespace

CStartPageDlg::CStartPageDlg(QWidget *parent)
    : QSplashScreen(QPixmap())
    , d(std::make_unique<Private>())
{
    // setParent() with the parent alone would clear the window flags and embed the page in the
    // parent; passing them keeps it a window of its own.
    if (parent)
        setParent(parent, windowFlags());
    setWindowModality(Qt::ApplicationModal);
    // Parts that no label covers, such as the strip above the right-hand panel, stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);

    // Created back to front: the white panel and the tip box lie under the
    // labels drawn on them.
    auto label = [this](const char *name) {
        auto *created = new QLabel(this);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    d->backgroundLabel = label("startPageBackground");
    d->panelLabel = label("startPagePanel");
    d->logoLabel = label("startPageLogo");
    d->makerLabel = label("startPageMaker");
    d->noticeSignLabel = label("startPageNoticeSign");
    d->yearRangeLabel = label("startPageYearRange");
    d->makerLineLabel = label("startPageMakerLine");
    d->noticeWordLabel = label("startPageNoticeWord");
    d->authorLineLabel = label("startPageAuthorLine");
    d->progressLabel = label("startPageProgress");
    d->tipBoxLabel = label("startPageTipBox");
    d->tipIconLabel = label("startPageTipIcon");
    d->tipTitleLabel = label("startPageTipTitle");
    d->tipTextLabel = label("startPageTipText");

    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    const bool english = settings->isEnVersion();
    const QDir skin(settings->getCommonSkinFilePath());
    d->background = startPagePicture(skin.filePath(english ? QStringLiteral("startup_bg_en.png")
                                                           : QStringLiteral("velmoracode_startup.png")));
    d->logo = startPagePicture(skin.filePath(english ? QStringLiteral("startup_logo_en.png")
                                                     : QStringLiteral("startup_logo_velmora.png")));
    d->maker = startPagePicture(skin.filePath(english ? QStringLiteral("startup_tarnwick_en.png")
                                                      : QStringLiteral("startup_tarnwick.png")));
    d->tipIcon = startPagePicture(skin.filePath(QStringLiteral("startup_tooltip.png")));

    // The controller lives only for this statement; its tip is returned by value and outlasts it.
    d->tipText = CKVTipsController().currentTip();

    const float r = settings->getObjectWidthRatio();
    const int width = int(kDesignWidth * r);
    const int height = int(kDesignHeight * r);
    resize(width, height);
    // Centred on the screen: at 1920 by 1080 and a ratio of 1 the corner lands at 960 - 450 = 510
    // and 540 - 306 = 234.
    move(settings->getScreenWidth() / 2 - width / 2, settings->getScreenHeight() / 2 - height / 2);

    // One missing picture is enough to skip the layout. The window keeps its size and position,
    // and showSplash() still works because the labels exist.
    if (d->background.isNull() || d->logo.isNull() || d->maker.isNull() || d->tipIcon.isNull()) {
        qDebug() << "start page artwork missing in" << skin.path();
        return;
    }
    layOut();
}

// Defined below Private, whose full definition is needed to delete it.
CStartPageDlg::~CStartPageDlg() = default;

void CStartPageDlg::layOut()
{
    CKVAppSetting *settings = CKVAppSetting::GetInstance();
    const bool english = settings->isEnVersion();
    const float r = settings->getObjectWidthRatio();
    const int u = int(kColumnTop * r);
    // Design units to pixels; "top" is added after scaling.
    auto place = [r](QLabel *label, int x, int y, int w, int h, int top = 0) {
        // Offset and position are cut to whole pixels separately. At a ratio of 1.5 the logo's top
        // is int(46 × 1.5) = 69 plus int(58 × 1.5) = 87, so 156.
        label->setGeometry(int(x * r), int(y * r) + top, int(w * r), int(h * r));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    };
    auto picture = [](QLabel *label, const QPixmap &pixmap) {
        // Takes its target size from the label, so the label's geometry must be set first. The
        // picture fills the label even if its proportions differ.
        label->setPixmap(pixmap.scaled(label->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    };

    const QString family = settings->getFontFamily();
    const int small = settings->getFontSize(12);
    const int normal = settings->getFontSize(14);
    const QString greyText =
        QStringLiteral("QLabel{font-size:%1px;font-family:%2;color:#9E9E9E;background:transparent;}");
    const QString noticeStyle = greyText.arg(small).arg(family);

    // The English background is 500 units high and starts level with the panel; the other fills
    // the full height of 612 from the window's top.
    if (english)
        d->backgroundLabel->setGeometry(0, u, int(560 * r), int(500 * r));
    else
        d->backgroundLabel->setGeometry(0, 0, int(560 * r), int(612 * r));
    picture(d->backgroundLabel, d->background);

    place(d->panelLabel, 560, 0, 340, 500, u);
    // Both corners use %1, so the single arg() fills both.
    d->panelLabel->setStyleSheet(
        QStringLiteral("QLabel{background:#FFFFFF;border-top-right-radius:%1px;border-bottom-right-radius:%1px}")
            .arg(int(40 * r)));

    place(d->logoLabel, 590, 46, 268, 33, u);
    picture(d->logoLabel, d->logo);
    place(d->makerLabel, 590, 444, 140, 28, u);
    picture(d->makerLabel, d->maker);

    // Rows are 24 units apart and 20 high. The sign and the years share the first row: the sign
    // ends at 596 + 16 = 612, the years begin at 614 and end at 886, as the lines below do.
    const struct
    {
        QLabel *label;
        int x, y, w;
        QString text;
    } notices[] = {
        {d->noticeSignLabel, 596, 220, 16, QStringLiteral("\u00A9")},
        {d->yearRangeLabel, 614, 220, 272, translated("IDS_STARTUP_YEARS", "2018-2025")},
        {d->makerLineLabel, 596, 244, 290, translated("IDS_STARTUP_MAKER", "Tarnwick")},
        {d->noticeWordLabel, 596, 268, 290, translated("IDS_STARTUP_NOTICE", "All rights reserved")},
        {d->authorLineLabel, 596, 292, 290, translated("IDS_STARTUP_AUTHOR", "Made by the Velmora Code team")},
    };
    for (const auto &notice : notices) {
        place(notice.label, notice.x, notice.y, notice.w, 20, u);
        notice.label->setStyleSheet(noticeStyle);
        notice.label->setText(notice.text);
    }

    place(d->progressLabel, 596, 166, 290, 20, u);
    d->progressLabel->setStyleSheet(noticeStyle);
    d->progressLabel->setText(d->progressText);

    place(d->tipBoxLabel, 590, 327, 289, 85, u);
    // The box is opaque, so the icon, title and text show only because their labels were created
    // after it.
    d->tipBoxLabel->setStyleSheet(
        QStringLiteral("QLabel{border-radius:%1px;background:#EEEEEE;}").arg(double(10 * r)));

    place(d->tipIconLabel, 611, 339, 17, 17, u);
    picture(d->tipIconLabel, d->tipIcon);

    place(d->tipTitleLabel, 635, 339, 36, 17, u);
    d->tipTitleLabel->setStyleSheet(
        QStringLiteral("QLabel{font-size:%1px;font-family:%2;color:#393A3B;background:transparent;}")
            .arg(small)
            .arg(family));
    d->tipTitleLabel->setText(translated("IDS_STARTUP_TOOLTIP_TITLE", "tooltip"));

    place(d->tipTextLabel, 611, 363, 248, 40, u);
    // The same grey style as the notices, but in the larger size: greyText still has both places
    // open.
    d->tipTextLabel->setStyleSheet(greyText.arg(normal).arg(family));
    // Without wrapping, a tip wider than the 248 units would be cut off.
    d->tipTextLabel->setWordWrap(true);
    d->tipTextLabel->setText(d->tipText);

    // No tip about a feature that is not there: the box goes with it.
    const bool hasTip = !d->tipText.isEmpty();
    for (QLabel *label : {d->tipBoxLabel, d->tipIconLabel, d->tipTitleLabel, d->tipTextLabel})
        label->setVisible(hasTip);
}

void CStartPageDlg::showSplash()
{
    qDebug().noquote() << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) << "CStartPageDlg show()";
    show();
    // show() only asks for a paint. The event loop is not running here, so the events have to be
    // handled by hand for the page to appear.
    QCoreApplication::processEvents();

    qDebug() << "CStartPageDlg show() 1";
    d->progressText = translated("IDS_STARTUP_INIT", "init ...");
    d->progressLabel->setText(d->progressText);
    // Paints the new text before the sleep below, during which this thread handles no events.
    QCoreApplication::processEvents();
    // The first picture read by a reader that guesses its format (Qt's own
    // style icons, a QML image) asks every image plug-in installed, which
    // loads them all with their codec libraries: done now on a worker, while
    // this thread waits anyway, it is not in the way of the first page.
    QThreadPool::globalInstance()->start([] { QImageReader::supportedImageFormats(); });
    // The page is painted by now and stays up while the thread waits.
    QThread::msleep(kShowPauseMs);

    qDebug() << "CStartPageDlg show() 2";
    d->progressText = translated("IDS_STARTUP_INIT_MAIN", "init ...");
    d->progressLabel->setText(d->progressText);
    // Needed again for the second text, as the caller may go on for a while without handling
    // events.
    QCoreApplication::processEvents();
    qDebug() << "CStartPageDlg show() 3";
}

void CStartPageDlg::mousePressEvent(QMouseEvent *)
{
    // QSplashScreen hides itself on a click. Its handler is deliberately not called, so the page
    // stays up and the click is only logged.
    writeLog(QStringLiteral("CStartPageDlg::mousePressEvent"));
}

void CStartPageDlg::mouseReleaseEvent(QMouseEvent *)
{
}

// QWidget's own handler would pass a double click on to mousePressEvent() and log it a second
// time.
void CStartPageDlg::mouseDoubleClickEvent(QMouseEvent *)
{
}

void CStartPageDlg::mouseMoveEvent(QMouseEvent *)
{
}
