// Thumbnails of the material panels dragged onto the canvas: the cursor while
// dragging and the decision on release (a click, back onto the list, onto the
// canvas or elsewhere).

#include "objects/InsertController.h"

#include "objects/InsertHost.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"

#include <QCursor>
#include <QDebug>
#include <QDir>
#include <QGraphicsView>
#include <QPixmap>
#include <QSet>

#include <cmath>

namespace {

// Counted per axis and inclusive, in the units of the release position: a release 5 right and 5
// down of the press is still a click, 6 right alone is a drag.
constexpr double kClickTolerance = 5.0;

// These kinds never reach the host's download. Both release actions pass them on through
// eduObjectRequested, and they share one list offset.
bool isEduThumbType(const QString &type)
{
    return type == QLatin1String("math") || type == QLatin1String("physics") || type == QLatin1String("chemistry")
        || type == QLatin1String("english");
}

// Offset of the thumbnail list from the canvas view's top-right corner.
QPoint thumbListOffset(const QString &type, float wr, float hr)
{
    // Casting to int drops the fraction, and the trailing 5 does not scale with the ratios. With
    // both ratios at 1 this gives (5, 135).
    if (type.isEmpty())
        return {int(wr * 5), int(hr * 115 + wr * 15 + 5)};
    if (type == QLatin1String("background") || type == QLatin1String("vectorgraph"))
        return {int(wr * 100), int(hr * 157 + wr * 10 + 5)};
    if (type == QLatin1String("sticker") || type == QLatin1String("magic") || type == QLatin1String("frame")
        || type == QLatin1String("animation"))
        return {int(wr * 100), int(hr * 113 + wr * 10 + 5)};
    if (isEduThumbType(type))
        return {int(wr * 4), int(hr * 113 + 10)};
    // The kinds "add", "svgAdd" and "Sprites" end here, so their list counts as starting right at
    // the view's top-right corner.
    return {0, 0};
}

} // namespace

QString CInsertController::thumbnailLocalPath(const QString &dataFolder, const QString &type, const QString &ofile)
{
    static const QSet<QString> kTypes{QStringLiteral("add"),        QStringLiteral("svgAdd"),
                                      QStringLiteral("background"), QStringLiteral("vectorgraph"),
                                      QStringLiteral("sticker"),    QStringLiteral("magic"),
                                      QStringLiteral("frame"),      QStringLiteral("animation"),
                                      QStringLiteral("Sprites"),    QStringLiteral("math"),
                                      QStringLiteral("physics"),    QStringLiteral("chemistry"),
                                      QStringLiteral("english")};
    // The material list names the folder and the file: only a known kind and a
    // bare file name make a path, and the path stays inside the data folder.
    if (!kTypes.contains(type) || ofile.isEmpty() || ofile == QLatin1String(".") || ofile == QLatin1String("..")
        || ofile.contains(QLatin1Char('/')) || ofile.contains(QLatin1Char('\\')) || ofile.contains(QChar(0)))
        return QString();
    // Cleaned before joining, so a trailing slash or ".." in the folder cannot upset the prefix
    // test below. "D:/data/" with "sticker" and "a.png" gives "D:/data/sticker/a.png".
    const QString folder = QDir::cleanPath(toLocalPath(dataFolder));
    if (folder.isEmpty())
        return QString();
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + type + QLatin1Char('/') + ofile);
    // The slash belongs to the prefix: without it a sibling such as "D:/data2" would pass as lying
    // inside "D:/data".
    return path.startsWith(folder + QLatin1Char('/')) ? path : QString();
}

void CInsertController::doDragthumb(const QString &source)
{
    QPixmap pixmap = QPixmap::fromImage(m_host.imageByUrl(source));
    if (pixmap.isNull())
        return;
    // Fits the picture into 110 x 110 with its proportions kept: 400 x 200 becomes 110 x 55, and
    // the hot spot below lands at (55, 27), so the thumbnail hangs centred on the pointer.
    pixmap = pixmap.scaled(110, 110, Qt::KeepAspectRatio, Qt::FastTransformation);
    m_host.setCursor(QCursor(pixmap, pixmap.width() / 2, pixmap.height() / 2));
}

void CInsertController::exitDragthumb()
{
    m_host.setCursor(QCursor(Qt::ArrowCursor));
}

// The position is compared with view->pos(), so it and "startPos" must be in the coordinates of
// the view's parent widget. The tests run in a fixed order: click, list, canvas, then anywhere
// else.
void CInsertController::handleDragthumb(const QPoint &pos)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float wr = setting ? setting->getObjectWidthRatio() : 1.0f;
    const float hr = setting ? setting->getObjectHeightRatio() : 1.0f;
    QGraphicsView *view = m_host.currentView();
    const QSize viewSize = view ? view->size() : QSize();
    const QPoint viewPos = view ? view->pos() : QPoint();

    const QVariantMap para = m_dragThumbParams;
    const QString imgUrl = para.value(QStringLiteral("imgUrl")).toString();
    const QString type = para.value(QStringLiteral("type")).toString();
    const QString id = para.value(QStringLiteral("id")).toString();
    const QString sname = para.value(QStringLiteral("sname")).toString();
    const QString ofile = para.value(QStringLiteral("ofile")).toString();
    const QString label = para.value(QStringLiteral("label")).toString();
    const QPointF startPos = para.value(QStringLiteral("startPos")).toPointF();
    const int index = para.value(QStringLiteral("index")).toInt();
    const int listHeight = para.value(QStringLiteral("listHeight")).toInt();
    const int listWidth = para.value(QStringLiteral("listWidth")).toInt();
    const int scrolled = para.value(QStringLiteral("addScrollHeight")).toInt();
    // Stays empty without a type or settings, or when thumbnailLocalPath rejects the name;
    // download hands it to the host as it is.
    const QString localPath =
        type.isEmpty() || !setting ? QString() : thumbnailLocalPath(setting->getAppDataPath(true), type, ofile);

    // Both early returns drop only the request; the caller still goes on to finish(), so the drag
    // ends either way.
    auto download = [&](const QString &classType, const QString &operation) {
        if (m_host.isProgressShown())
            return;
        // A material ends a running warp first, unless its canvas is being moved.
        if (m_host.isWarpMode()) {
            if (m_host.isSpaceMoving())
                return;
            m_host.closeWarp();
        }
        m_host.downloadMaterial(classType, id, localPath, operation, sname);
    };
    auto canvasAction = [&] {
        if (type == QLatin1String("add"))
            m_host.loadImage(imgUrl, QStringLiteral("image"), QString());
        else if (type == QLatin1String("svgAdd"))
            m_host.loadSvg(imgUrl, QStringLiteral("open"), QStringLiteral("svg"), QString());
        else if (type == QLatin1String("background") || type == QLatin1String("vectorgraph"))
            download(type, QStringLiteral("add"));
        else if (isEduThumbType(type))
            emit eduObjectRequested(type, index, label);
        else
            download(type, QString());
    };
    // Differs from canvasAction for pictures, which open as documents, and for "vectorgraph",
    // which downloads without the "add" operation.
    auto elsewhereAction = [&] {
        if (type == QLatin1String("add") || type == QLatin1String("svgAdd"))
            m_host.openDocument(imgUrl);
        else if (type == QLatin1String("background"))
            download(type, QStringLiteral("add"));
        else if (isEduThumbType(type))
            emit eduObjectRequested(type, index, label);
        else
            download(type, QString());
    };
    auto finish = [&] {
        m_host.dragThumbFinished();
        m_host.setCursor(QCursor(Qt::ArrowCursor));
        m_dragThumbParams.clear();
    };

    // Has to come before the list test: a clicked thumbnail lies inside the list, so the click
    // would otherwise be taken for a cancelled drag. A click leaves m_insertPos as it was.
    if (std::abs(pos.x() - startPos.x()) <= kClickTolerance && std::abs(pos.y() - startPos.y()) <= kClickTolerance) {
        canvasAction();
        finish();
        return;
    }
    const QPoint offset = thumbListOffset(type, wr, hr);
    // The list lies beyond the view's right edge. A view at (0, 60) that is 1000 wide, with a
    // "sticker" and ratios of 1, puts it at (1100, 188).
    const QPoint listPos(viewPos.x() + viewSize.width() + offset.x(), viewPos.y() + offset.y());
    qDebug() << "Pos: " << pos;
    qDebug() << "listPos: " << listPos << " listSize: " << listWidth << " " << listHeight;
    qDebug() << "pViewPos: " << viewPos;
    // The bounds are exclusive, and the scrolled height shortens the list: from y 188, a height of
    // 600 with 100 scrolled ends at 688.
    if (listPos.x() < pos.x() && pos.x() < listPos.x() + listWidth && listPos.y() < pos.y()
        && pos.y() < listPos.y() + listHeight - scrolled) {
        // Dropping back onto the list cancels the drag, so neither action runs.
        exitDragthumb();
        m_dragThumbParams.clear();
        m_host.dragThumbFinished();
        return;
    }
    if (view && viewPos.x() < pos.x() && pos.x() < viewPos.x() + viewSize.width() && viewPos.y() < pos.y()
        && pos.y() < viewPos.y() + viewSize.height()) {
        // Subtracting the view's position turns the point into view coordinates before mapping to
        // the scene. It is stored before the action runs, so that the insertion can find it.
        m_insertPos = view->mapToScene(pos - viewPos);
        canvasAction();
    } else {
        // Set before the action so that it already holds when a download delivers its material.
        // finish() does not reset it; it stays on until setDragOpen(false).
        if (!type.isEmpty())
            m_dragOpen = true;
        elsewhereAction();
    }
    finish();
}
