// What the dialog host gives each page when it creates it: the picture
// providers the window keeps, the page-specific context (material models,
// PDF pages, the colour-space controller, the action list, the file browser
// model), the colour-space clean-up at close, and the usage event's time.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "formats/KvColorspaceUIControl.h"
#include "formats/OpenPdfController.h"
#include "ui/ObjectListModel.h"
#include "imaging/WatermarkImageProvider.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/DisplayFileSystemModel.h"
#include "util/KVLog.h"
#include "util/UsageEvent.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QtTest>

#include <limits>

namespace {

// A context property as the page sees it: absent is an invalid variant, a
// published null model a valid one holding no object.
QVariant contextValue(CKVMainWindow *window, const QString &page, const QString &name)
{
    // A page that is not open gives an invalid variant as well, so the result alone cannot tell a
    // closed page from a name that was not published. Open the page first when testing for
    // absence.
    QQuickWidget *view = window->dialogView(page);
    return view ? view->rootContext()->contextProperty(name) : QVariant();
}

} // namespace

// All tests share one window. Each opens its pages with showDialog and then looks at the QML
// engine or root context of the page's view; nothing is clicked or typed.
class TestDialogContext : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program has to be running before the window is built, and it is stopped only after
        // the window has been deleted.
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        m_window->show();
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup()
    {
        // The empty name closes the open pages in one go, also after a test that stopped half-way.
        // The events this leaves behind are run before the next test opens its own page.
        m_window->closeDialog(QString());
        QCoreApplication::processEvents();
    }

    void pagesGetTheirPictureProviders_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("provider");
        QTest::newRow("batch") << "KvPageMoreMain.qml" << "WatermarkImage";
        QTest::newRow("crop preview") << "KvPageMoreCropPreview.qml" << "CropPreviewImage";
        QTest::newRow("watermark preview") << "KvPageMoreWaterMarkPreview.qml" << "WatermarkPreviewImage";
        QTest::newRow("one picture") << "KvPageMoreShowOnePic.qml" << "ShowBigPic";
        QTest::newRow("levels") << "KvColorLevelSetting.qml" << "ColorLevelImage";
    }

    void pagesGetTheirPictureProviders()
    {
        QFETCH(QString, page);
        QFETCH(QString, provider);
        // The provider must be missing before the page opens; otherwise the one found below could
        // be left over from an earlier row.
        QVERIFY(!m_window->dialogImageProvider(provider));
        // The expected debug line has to be announced before the page is shown. It is also a
        // check: the row fails if the message does not come.
        if (page == QLatin1String("KvColorLevelSetting.qml"))
            QTest::ignoreMessage(QtDebugMsg, "CKVMainWindow::updateColorLevelImage( 0 )");
        m_window->showDialog(page, QString(), false, 0, 0, 200, 200);
        QQuickWidget *view = m_window->dialogView(page);
        QVERIFY(view);
        WatermarkImageProvider *kept = m_window->dialogImageProvider(provider);
        QVERIFY(kept);
        // The engine and the window must hold the very same object, so that a picture set through
        // the window is the one the page asks its engine for. The engine returns a base class
        // pointer, hence the cast.
        QCOMPARE(static_cast<WatermarkImageProvider *>(view->engine()->imageProvider(provider)), kept);
        // Asked of the page on every row, whichever provider of its own it gets.
        QVERIFY(view->engine()->imageProvider(QStringLiteral("CodeImg")));
        // Only its own page's provider.
        for (const char *other : {"WatermarkImage", "CropPreviewImage", "WatermarkPreviewImage", "ShowBigPic",
                                  "ColorLevelImage"}) {
            // The row's own name is skipped, so four of the five are looked up. On the "levels"
            // row, for example, all but ColorLevelImage must be absent.
            if (provider != QLatin1String(other))
                QVERIFY(!view->engine()->imageProvider(QLatin1String(other)));
        }
        // The pixels are left unset, as only the size is read back.
        kept->setImage(QImage(4, 4, QImage::Format_ARGB32));
        QCOMPARE(kept->image().size(), QSize(4, 4));

        m_window->closeDialog(page);
        // Closing the page makes the window forget the provider, so the pointer kept above must
        // not be used from here on.
        QVERIFY(!m_window->dialogImageProvider(provider));
    }

    void cropPreviewRaisesItsFlag()
    {
        m_window->showDialog(QStringLiteral("KvPageMoreCropPreview.qml"), QString(), false, 0, 0, 100, 100);
        QVERIFY(m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::CropPreview));
        m_window->closeDialog(QStringLiteral("KvPageMoreCropPreview.qml"));
        QVERIFY(!m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::CropPreview));
    }

    void pagesGetTheirContext_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("holdsObject");
        // One row for each page and name pair. With the last field false the test asks only that
        // the name is published: the PDF model may be null, and rootPathIndex is a model index,
        // not an object.
        const struct
        {
            const char *page, *name;
            bool object;
        } rows[] = {
            {"PuzzleMain.qml", "photoListModel", true},
            {"PuzzleMain.qml", "onlineImageListModel", true},
            {"PuzzleMain.qml", "onlineImageItemModel", true},
            {"PuzzleMain.qml", "onlineTextureListModel", true},
            {"PuzzleMain.qml", "onlineTextureItemModel", true},
            {"PuzzleMain.qml", "smartListModel", true},
            {"PuzzleMain.qml", "smartItemModel", true},
            {"PuzzleMain.qml", "creativeListModel", true},
            {"PuzzleMain.qml", "creativeItemModel", true},
            {"KvPsdLayerStyleTextureBox.qml", "onlineTextureListModel", true},
            {"KvPsdLayerStyleTextureBox.qml", "onlineTextureItemModel", true},
            {"KvPsdLayerStylePatternBox.qml", "onlineImageListModel", true},
            {"KvPsdLayerStylePatternBox.qml", "onlineImageItemModel", true},
            {"KvNewImage.qml", "onlineTemplateListModel", true},
            {"KvNewImage.qml", "onlineTemplateItemModel", true},
            {"KvNewImage.qml", "newCreateListModel", true},
            {"KvNewImage.qml", "newCreateItemModel", true},
            {"KvNewImage.qml", "colorspaceControl", true},
            {"KvNewImage.qml", "colorSpaceRGB", true},
            {"KvNewBlankImage.qml", "onlineTemplateListModel", true},
            {"KvNewBlankImage.qml", "newCreateItemModel", true},
            {"KvNewBlankImage.qml", "colorSpaceCMYK", true},
            {"KvObjLayerPresetMaskDialog.qml", "maskListModel", true},
            {"KvObjLayerPresetMaskDialog.qml", "maskItemModel", true},
            {"KvTextMaterialList.qml", "textMaterialClassModel", true},
            {"KvTextMaterialList.qml", "textMaterialListModel", true},
            {"KvTextMaterialList.qml", "textMaterialItemModel", true},
            {"KvTextMaterialList.qml", "aitextClassModel", true},
            // Null while the application instance has no PDF controller (below).
            {"KvPdfFileOpenDialog.qml", "openPdfViewModel", false},
            {"KvSetup.qml", "shortcutsModel", true},
            {"KvSetup.qml", "colorspaceControl", true},
            {"KvSetup.qml", "colorSpaceRGB", true},
            {"KvColorSpaceMismatch.qml", "colorspaceControl", true},
            {"KvColorSpaceMissing.qml", "colorSpaceCMYK", true},
            {"KvActionReplay.qml", "actionListModel", true},
            {"KvMessage.qml", "fileSystemModel", true},
            {"KvMessage.qml", "rootPathIndex", false},
        };
        // Pages and names both repeat in the table, so the row name joins them, as in "KvSetup.qml
        // shortcutsModel", to stay unique. The C strings become QString when streamed, which
        // matches the column types.
        for (const auto &row : rows)
            QTest::addRow("%s %s", row.page, row.name) << row.page << row.name << row.object;
    }

    void pagesGetTheirContext()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QFETCH(bool, holdsObject);
        // Each row opens its page anew, because cleanup() has closed the one before.
        m_window->showDialog(page, QString(), false, 0, 0, 200, 200);
        const QVariant value = contextValue(m_window, page, name);
        // Validity comes first, so that an unpublished name is reported as such and not as a
        // missing object.
        QVERIFY2(value.isValid(), qPrintable(name + QStringLiteral(" is not published")));
        // The conversion gives null for a null pointer and also for a value that is not a QObject
        // pointer, so both fail here.
        if (holdsObject)
            QVERIFY(value.value<QObject *>());
    }

    // A page does not see what only another page gets.
    void contextStaysWithItsPage()
    {
        m_window->showDialog(QStringLiteral("KvMessage.qml"), QString(), false, 0, 0, 100, 100);
        // These are names the table above expects on other pages, looked up while KvMessage.qml is
        // open.
        for (const char *name : {"onlineImageListModel", "openPdfViewModel", "colorspaceControl", "actionListModel",
                                 "maskListModel", "colorSpaceRGB"})
            QVERIFY2(!contextValue(m_window, QStringLiteral("KvMessage.qml"), QLatin1String(name)).isValid(), name);
        // The colour-space controller gives its working-space models to its own pages only.
        m_window->showDialog(QStringLiteral("KvColorSpaceMismatch.qml"), QString(), false, 0, 0, 100, 100);
        // The table expects colorspaceControl on this same page, so having the controller does not
        // imply having its models.
        QVERIFY(!contextValue(m_window, QStringLiteral("KvColorSpaceMismatch.qml"), QStringLiteral("colorSpaceRGB"))
                     .isValid());
    }

    void everyPageGetsItsOwnFileSystemModel()
    {
        m_window->showDialog(QStringLiteral("KvMessage.qml"), QString(), false, 0, 0, 100, 100);
        // Both pages stay open together. Were the first closed before the second is shown, a new
        // model could get the old address and the pointer comparison would mean nothing.
        m_window->showDialog(QStringLiteral("KvSetup.qml"), QString(), false, 0, 0, 100, 100);
        auto *first = qobject_cast<DisplayFileSystemModel *>(
            contextValue(m_window, QStringLiteral("KvMessage.qml"), QStringLiteral("fileSystemModel"))
                .value<QObject *>());
        auto *second = qobject_cast<DisplayFileSystemModel *>(
            contextValue(m_window, QStringLiteral("KvSetup.qml"), QStringLiteral("fileSystemModel"))
                .value<QObject *>());
        // The casts give null for a missing property or another class, so this line covers those
        // cases besides the two being different.
        QVERIFY(first && second && first != second);
        // Compared as a plain number, so that adding or dropping any one filter flag is noticed.
        QCOMPARE(int(first->filter()), 25612);
        // With this off, files that miss the name filters are hidden and not merely greyed out.
        QVERIFY(!first->nameFilterDisables());
        // A model index also compares its model. An index from the other page's model would not be
        // equal, even for the same path.
        const QModelIndex root = contextValue(m_window, QStringLiteral("KvMessage.qml"),
                                              QStringLiteral("rootPathIndex"))
                                     .value<QModelIndex>();
        QCOMPARE(root, first->index(first->rootPath()));
    }

    void pdfPageGetsTheControllersPageList()
    {
        const QString page = QStringLiteral("KvPdfFileOpenDialog.qml");
        m_window->showDialog(page, QString(), false, 0, 0, 100, 100);
        // Null if the application instance has no PDF controller; the test accepts both cases.
        auto *pdf = qobject_cast<COpenPdfController *>(
            contextValue(m_window, page, QStringLiteral("OpenPdfController")).value<QObject *>());
        QObject *model = contextValue(m_window, page, QStringLiteral("openPdfViewModel")).value<QObject *>();
        // With a controller the page must get that controller's own list; without one, a null
        // model. The cast gives both sides of the comparison the same type.
        QCOMPARE(model, pdf ? static_cast<QObject *>(pdf->getOpenPdfViewModel()) : nullptr);
        // Checked in both cases: the flag follows the page, not the controller.
        QVERIFY(m_window->isDialogFlagSet(CKVMainWindow::DialogFlag::PdfOpenPage));
    }

    void colourSpacePagesEndTheControllersPageState_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("set-up") << "KvSetup.qml";
        QTest::newRow("new image") << "KvNewImage.qml";
    }

    void colourSpacePagesEndTheControllersPageState()
    {
        QFETCH(QString, page);
        m_window->showDialog(page, QString(), false, 0, 0, 100, 100);
        auto *colorspace = qobject_cast<CKvColorspaceUIControl *>(
            contextValue(m_window, page, QStringLiteral("colorspaceControl")).value<QObject *>());
        QVERIFY(colorspace);
        // Sets the state by hand, so the test does not depend on the page's QML having done it.
        // The check that follows proves there is something for the close to end.
        colorspace->qmlNotifyInit(true);
        QVERIFY(colorspace->isQmlInitialised());
        // The controller is read again after this, so it must outlive the page that was given it.
        m_window->closeDialog(page);
        QVERIFY(!colorspace->isQmlInitialised());
    }

    void usageEventTimeIsA64BitInteger()
    {
        QList<QVariantMap> events;
        // The receiver is shared by the whole program and refers to a local list, so it has to be
        // taken away before this function returns.
        usageevent::setReceiver([&events](const QVariantMap &event) { events.append(event); });
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        m_window->showDialog(QStringLiteral("KvMessage.qml"), QString(), false, 0, 0, 100, 100);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // Removed before the first check, because a failing check returns at once and would leave
        // the receiver pointing at a list that is gone.
        usageevent::setReceiver(nullptr);
        QCOMPARE(events.size(), 1);
        const QVariant time = events.first().value(QStringLiteral("bhv_timestamp"));
        // The type is checked ahead of the conversion, since toLongLong() would also accept an
        // int, a double or a numeric string.
        QCOMPARE(time.type(), QVariant::LongLong);
        const qint64 stamp = time.toLongLong();
        // The largest 32-bit value is 2147483647, while milliseconds since 1970 are above
        // 1000000000000, so a time cut down to 32 bits cannot pass.
        QVERIFY(stamp > std::numeric_limits<qint32>::max());
        // Both ends are included, as the event may fall in the same millisecond as either reading.
        QVERIFY(stamp >= before && stamp <= after);
        // As the usage file writes it: a whole number of 13 digits.
        const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(events.first())).toJson(QJsonDocument::Compact);
        // The comma or brace must follow the digits directly: 1500000000000 passes, while 1.5e+12
        // or a number with decimals does not. Either may follow, as the key can stand anywhere in
        // the object.
        QVERIFY(QString::fromUtf8(json).contains(QRegularExpression(QStringLiteral("\"bhv_timestamp\":\\d{13}[,}]"))));
    }

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestDialogContext)
#include "tst_mainwindow_dialogcontext.moc"
