/*
 * Loads the two plug-in pages in a QQuickView and operates them through their QML properties,
 * signals and methods. Each test gets a new framework, a temporary plug-in folder with one filter
 * and one export module, and a fake host that decides what those modules do. The front is
 * published to QML as psdPlugins and leads from a click in the page through the plug-in manager to
 * the host. The outcome is read from the host's counters, the window's collected message boxes and
 * the recent list.
 */
#include "TestMain.h"

#include "FakePspiHost.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"

#include "formats/Kv3rdPlugins.h"
#include "formats/PsdPluginHost.h"
#include "formats/PsdPluginManager.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <kvobjects/kvobjects.h>

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include <memory>

// The filter panel and the export page over the front, as the dialog host
// publishes it, with test plug-ins that run.
class TestPsdPluginPages : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test, and its order matters: folder, host and module files must be in place
    // before the front is created, because its manager scans the folder on construction. The
    // context property must be set before a page is loaded.
    void init()
    {
        m_fixture.reset(new fwtest::FrameworkFixture);
        // The framework asks this callback to create objects. Pictures are the one type these
        // tests need; other types give null.
        m_fixture->callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
        };
        m_folder.reset(new vmctest::TempFolder);
        CPsdPluginManager::setPluginFolder(m_folder->file(QStringLiteral("Plug_ins")));
        m_host.reset(new FakePspiHost);
        m_host->add(QStringLiteral("invert.8bf"), "Invert", FakePspiHost::Invert);
        m_host->add(QStringLiteral("save.8be"), "Save", FakePspiHost::Cancel);
        // The manager needs a real file to find, while the host looks up the behaviour by bare
        // file name. The absolute path is kept because the recent list holds paths in that form.
        m_filter = QFileInfo(m_folder->write(QStringLiteral("Plug_ins/invert.8bf"), "MZ")).absoluteFilePath();
        m_export = QFileInfo(m_folder->write(QStringLiteral("Plug_ins/save.8be"), "MZ")).absoluteFilePath();
        m_window.page = GetFramework()->newDocument(0, QString())->getPage(0);
        m_front.reset(new CKv3rdPlugins(&m_window));
        m_view.reset(new QQuickView);
        m_view->engine()->addImportPath(QStringLiteral("qrc:/qml/imports"));
        m_view->rootContext()->setContextProperty(QStringLiteral("psdPlugins"), m_front.get());
        m_front->initQmlContext(m_view->rootContext(), QStringLiteral("Filter"));
        m_view->resize(600, 500);
    }

    // Takes things down from the user to the used: the view goes first, since its QML context
    // refers to the front, and the front goes before the host. The plug-in folder is a static
    // setting that would outlast the test, so it is put back before the temporary folder goes.
    void cleanup()
    {
        m_view.reset();
        m_front.reset();
        m_host.reset();
        m_fixture.reset();
        CPsdPluginManager::setPluginFolder(QString());
        m_folder.reset();
    }

    // Starts on the recent list (empty, "None"); "All plugins" lists the
    // filter, and its button runs it.
    void filterPanel()
    {
        QQuickItem *page = load(QStringLiteral("KvObjectEffectPlugin.qml"));
        QVERIFY(page);
        QCOMPARE(page->property("mode").toString(), QStringLiteral("recentUse"));
        QQuickItem *list = page->findChild<QQuickItem *>(QStringLiteral("pluginList"));
        QVERIFY(list);
        QCOMPARE(list->property("count").toInt(), 0);
        QVERIFY(page->findChild<QQuickItem *>(QStringLiteral("emptyText"))->isVisible());

        // Sends the tab's clicked signal by name. No mouse event is involved, so the test does not
        // depend on where the tab is laid out.
        QVERIFY(QMetaObject::invokeMethod(page->findChild<QQuickItem *>(QStringLiteral("allTab")), "clicked"));
        // Polls while events are processed, because the list may take up the new rows after the
        // click has returned.
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QQuickItem *entry = delegateAt(list, 0);
        QVERIFY(entry);
        QCOMPARE(entry->property("text").toString(), QStringLiteral("Invert"));
        QVERIFY(QMetaObject::invokeMethod(entry, "clicked"));
        // No picture is selected: the filter asks for one and does not run.
        QCOMPARE(m_window.boxes, QStringList{QStringLiteral("Please select a image!")});
        QCOMPARE(m_host->runs, 0);
    }

    // Confirming hands the chosen row to its export plug-in.
    void exportPage()
    {
        // Without a selected picture an export plug-in is not run and shows no message, so the run
        // count below would stay 0.
        CKVRootObject *picture =
            GetFramework()->createImageObject(OT_IMAGE, QImage(4, 4, QImage::Format_ARGB32), -1, true, m_window.page);
        QVERIFY(picture && m_window.page->addObject(picture, QPointF(0, 0), false, false));
        m_window.page->selectObject(picture);
        QQuickItem *page = load(QStringLiteral("KvUploadToAlbum.qml"));
        QVERIFY(page);
        // Nothing is chosen yet, so confirming is off; making a row current turns it on.
        QVERIFY(!page->property("confirmEnabled").toBool());
        QVERIFY(QMetaObject::invokeMethod(page->findChild<QQuickItem *>(QStringLiteral("allTab")), "clicked"));
        QQuickItem *list = page->findChild<QQuickItem *>(QStringLiteral("pluginList"));
        QTRY_COMPARE(list->property("count").toInt(), 1);
        list->setProperty("currentIndex", 0);
        QVERIFY(page->property("confirmEnabled").toBool());
        QVERIFY(QMetaObject::invokeMethod(page, "requestConfirm"));
        QCOMPARE(m_host->runs, 1);
        QVERIFY(m_host->lastExport);
        // The fake answers this run as cancelled, and a cancelled export still enters the recent
        // list.
        QCOMPARE(m_front->manager()->recentList(), QStringList{m_export});
    }

private:
    // Returns null when the QML has errors, after printing them, and the caller checks for that.
    // The view owns the returned root item and replaces it at the next setSource.
    QQuickItem *load(const QString &name)
    {
        m_view->setSource(QUrl(QStringLiteral("qrc:/qml/") + name));
        if (m_view->status() != QQuickView::Ready) {
            for (const QQmlError &error : m_view->errors())
                qWarning() << error.toString();
            return nullptr;
        }
        // Shown so that the list is laid out and creates its delegates, which delegateAt relies
        // on.
        m_view->show();
        return m_view->rootObject();
    }

    // itemAtIndex belongs to the QML list type, so it is called by name. A list creates delegates
    // just for rows in or near its visible part; for other rows the result stays null.
    static QQuickItem *delegateAt(QQuickItem *list, int index)
    {
        QQuickItem *item = nullptr;
        QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        return item;
    }

    std::unique_ptr<fwtest::FrameworkFixture> m_fixture;
    std::unique_ptr<vmctest::TempFolder> m_folder;
    std::unique_ptr<FakePspiHost> m_host;
    std::unique_ptr<CKv3rdPlugins> m_front;
    std::unique_ptr<QQuickView> m_view;
    // The front and its manager work on the page set here and leave the texts of their message
    // boxes in boxes.
    FakePluginWindow m_window;
    QString m_filter;
    QString m_export;
};

VMC_TEST_CLASS(TestPsdPluginPages)

#include "tst_formats_pluginpages.moc"
