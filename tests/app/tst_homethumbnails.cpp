/*
 * Loads the home page from the resources into a real QQuickView and checks that the recent rows
 * come newest first, each with its thumbnail. Pictures saved to a temporary folder are added to
 * the scheduler, whose model feeds the page and whose images reach it through an image provider.
 * That provider waits for the GUI thread, so the test has to keep its event loop turning, which
 * the QTRY macros do.
 */
#include "TestMain.h"
#include "TestFixtures.h"
#include "tst_settingfixture.h"

#include "app/URSaveTaskScheduler.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickItem>
#include <QQuickView>
#include <QThreadPool>
#include <QtTest>

namespace {

// The window's "CodeImg" provider as far as the home page needs it: the
// recent projects' thumbnails, read on the GUI thread.
class RecordsImageProvider : public QQuickImageProvider
{
public:
    // Forcing asynchronous loading puts requestImage on the engine's loader thread; the blocking
    // call there would deadlock if it ran on the scheduler's own thread.
    explicit RecordsImageProvider(CURSaveTaskScheduler *records)
        : QQuickImageProvider(QQuickImageProvider::Image, QQmlImageProviderBase::ForceAsynchronousImageLoading)
        , m_records(records)
    {
    }

    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        // The 7 is the length of "strKey=". For the id "UsageRecord?strKey=C:/a.png&prviewId=3"
        // the key starts at 19, the last "&prviewId=" is at 27, and mid takes the 8 characters
        // between.
        const int start = id.indexOf(QLatin1String("strKey=")) + 7;
        const QString key = id.mid(start, id.lastIndexOf(QLatin1String("&prviewId=")) - start);
        QImage image;
        QMetaObject::invokeMethod(
            m_records, [this, key] { return m_records->loadImage(key); }, Qt::BlockingQueuedConnection, &image);
        if (size)
            *size = image.size();
        return image;
    }

private:
    CURSaveTaskScheduler *m_records;
};

// Items by object name in the visual tree (list rows are not QObject children of the page).
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root)
        collect(root, name, found);
    // value(0) turns an empty result into a null pointer, which the QTRY checks rely on while rows
    // are still missing.
    return found.value(0);
}

QQuickItem *row(QQuickItem *root, int index)
{
    return itemNamed(root, QStringLiteral("recentRow%1").arg(index));
}

QString titleOf(QQuickItem *rowItem)
{
    return rowItem ? rowItem->property("title").toString() : QString();
}

bool thumbnailShown(QQuickItem *rowItem)
{
    // A null row passes through itemNamed as null, so the check is just false until the row
    // exists.
    QQuickItem *image = itemNamed(rowItem, QStringLiteral("recentThumbnail"));
    // Image.Ready
    return image && image->property("status").toInt() == 1 && image->property("source").toString().contains(
                                                                      QLatin1String("UsageRecord?strKey="));
}

bool noneLoading(QQuickItem *root)
{
    QList<QQuickItem *> images;
    collect(root, QStringLiteral("recentThumbnail"), images);
    for (QQuickItem *image : qAsConst(images)) {
        if (image->property("status").toInt() == 2) // Image.Loading
            return false;
    }
    return true;
}

// File-level state, because Qt's message handler is a plain function pointer that can carry none.
QStringList s_pageWarnings;
QtMessageHandler s_previousHandler = nullptr;

void keepPageWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("KvHome.qml")))
        s_pageWarnings.append(message);
    s_previousHandler(type, context, message);
}

} // namespace

// The home page lists the recent projects newest first, each with its thumbnail.
class TestHomeThumbnails : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QThreadPool::globalInstance()->waitForDone(); }

    void rowsShowTheirThumbnails()
    {
        s_pageWarnings.clear();
        s_previousHandler = qInstallMessageHandler(keepPageWarnings);
        // Declared ahead of the other objects so that it runs last: warnings while the view is
        // torn down still pass through the handler, and a failed check that returns early restores
        // it too.
        auto restore = qScopeGuard([] { qInstallMessageHandler(s_previousHandler); });
        settingtest::StoreFixture store;
        store.store();
        vmctest::TempFolder files;
        CURSaveTaskScheduler records;
        const QList<QColor> colors{Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < colors.size(); ++i) {
            QImage picture(320, 240, QImage::Format_RGB32);
            picture.fill(colors.at(i));
            const QString path = files.file(QStringLiteral("picture%1.png").arg(i));
            QVERIFY(picture.save(path));
            records.addRecord(path);
        }

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qml/imports"));
        // The engine takes ownership of the provider. The view is declared after the scheduler, so
        // it is destroyed first and the provider's pointer stays valid.
        view.engine()->addImageProvider(QStringLiteral("CodeImg"), new RecordsImageProvider(&records));
        // Both names have to be in the context before setSource, which evaluates the page's
        // bindings.
        view.rootContext()->setContextProperty(QStringLiteral("urSaveTaskScheduler"), &records);
        view.rootContext()->setContextProperty(QStringLiteral("fileRecordsModel"), records.getRecordsModel());
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(800, 600);
        view.setSource(QUrl(QStringLiteral("qrc:/qml/KvHome.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QQuickItem *root = view.rootObject();

        QTRY_VERIFY_WITH_TIMEOUT(row(root, 2), 30000);
        // Files were added as 0, 1, 2, so row 0 must show picture2.png and row 2 picture0.png.
        for (int i = 0; i < colors.size(); ++i)
            QCOMPARE(titleOf(row(root, i)), QStringLiteral("picture%1.png").arg(2 - i));
        // The page starts the thumbnail run itself; each row shows its picture.
        for (int i = 0; i < colors.size(); ++i)
            QTRY_VERIFY_WITH_TIMEOUT(thumbnailShown(row(root, i)), 30000);

        // A file opened later comes first and gets its thumbnail too.
        QImage picture(200, 400, QImage::Format_RGB32);
        picture.fill(Qt::yellow);
        const QString later = files.file(QStringLiteral("later.png"));
        QVERIFY(picture.save(later));
        records.addRecord(later);
        QTRY_COMPARE_WITH_TIMEOUT(titleOf(row(root, 0)), QStringLiteral("later.png"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(thumbnailShown(row(root, 0)), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(records.thumbnailPath(later)), 30000);
        // picture0.png has moved from row 2 to row 3 and must still have its picture, without
        // further waiting.
        QVERIFY(thumbnailShown(row(root, 3)));
        // No request may be left waiting for this thread when the view goes.
        QTRY_VERIFY_WITH_TIMEOUT(noneLoading(root), 30000);
        // Only thumbnails that exist are asked for: the page warns of nothing.
        QVERIFY2(s_pageWarnings.isEmpty(), qPrintable(s_pageWarnings.join(QLatin1Char('\n'))));
    }
};

VMC_TEST_CLASS(TestHomeThumbnails)
#include "tst_homethumbnails.moc"
