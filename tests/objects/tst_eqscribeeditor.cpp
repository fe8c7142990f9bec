/*
 * The tests load the formula editor's QML page into a window and drive it the way the application
 * would. Page data sent through settingPageChanged makes the page hand its editor item to the
 * controller, so every test emits that signal before it looks for the item. After that the tests
 * call the page's QML functions by name and read the outcome from the fake window, the recording
 * host and the controller. The page, engine, window objects and controller are made anew for each
 * test, while the host is shared and only its list is cleared.
 */
#include "TestMain.h"

#include "objects/edu/EduFormulaHost.h"
#include "objects/edu/KVEduController.h"

#include <fmlcore/QFormulatorEditItem.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The window as the editor page sees it: page data, closing, the import dialog.
class FakeDialogWindow : public QObject
{
    Q_OBJECT

public:
    QStringList closed;
    QString importAnswer;
    int importAsked = 0;

    // The second parameter has a default, so QML may close a page with or without extra data. Only
    // the page name is kept, which is what the tests compare.
    Q_INVOKABLE void closeDialog(const QString &qmlName, const QVariantMap & = {}) { closed.append(qmlName); }
    // Counting the calls lets a test tell an import that has been asked for from one that still
    // waits for the user's answer.
    Q_INVOKABLE QString importEqscribeFile()
    {
        ++importAsked;
        return importAnswer;
    }
    Q_INVOKABLE void moveDialog(const QString &, int, int) {}

signals:
    void settingPageChanged(const QString &pageData);
};

// Keeps the JSON of inserted formulas and drops everything else. A lookup finds no object, so the
// controller works here without an existing formula object behind it.
class RecordingHost : public IEduFormulaHost
{
public:
    QStringList inserted;
    void insertFormulaObject(const QString &json) override { inserted.append(json); }
    void setEduObjValue(const QString &, const QString &, const QString &) override {}
    CKVRootObject *findObjectByKey(const QString &) override { return nullptr; }
    void showToast(const QString &) override {}
};

} // namespace

// The math editor page in an offscreen window on the software renderer.
class TestEqscribeEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt takes the scene graph backend when the first QQuickWindow is made, so this has to run
        // before init() creates one.
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        // The type must be known to QML before the page is loaded, as an import of this module is
        // resolved while the component compiles.
        qmlRegisterType<QFormulatorEditItem>("com.kestrova.QFormulatorEditItem", 1, 0, "QFormulatorEditItem");
    }

    void init()
    {
        m_controller = std::make_unique<CKVEduController>();
        m_controller->setHost(&m_host);
        m_host.inserted.clear();
        m_window = std::make_unique<FakeDialogWindow>();
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qml/imports"));
        // Both context properties are set before the component is created, so the page's bindings
        // find them on their first evaluation. The context holds plain pointers and owns neither
        // object.
        m_engine->rootContext()->setContextProperty(QStringLiteral("appMainWindow"), m_window.get());
        m_engine->rootContext()->setContextProperty(QStringLiteral("eduController"), m_controller.get());
        m_view = std::make_unique<QQuickWindow>();
        m_view->resize(1280, 720);
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/qml/KvEduEqscribeEditor.qml")));
        // create() gives the caller the object and returns null when the QML fails to load. The
        // error text lives in the component, so it is read while that local still exists.
        QObject *created = component.create();
        QVERIFY2(created, qPrintable(component.errorString()));
        m_page = qobject_cast<QQuickItem *>(created);
        QVERIFY(m_page);
        // This sets the visual parent only. The window does not own the page, which is why
        // cleanup() deletes it.
        m_page->setParentItem(m_view->contentItem());
        m_page->setSize(QSizeF(1280, 720));
        m_view->show();
        // grabToImage() needs a visible window, so no test starts before the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    }
    void cleanup()
    {
        // The order follows who uses whom: the page goes before its window and engine, and the
        // engine before the controller and fake window its context points to. If init() stopped
        // before the page existed, the pointer is null and the delete does nothing.
        delete m_page;
        m_page = nullptr;
        m_view.reset();
        m_engine.reset();
        m_controller.reset();
        m_window.reset();
    }

    void pageDataBindsTheEditor_data()
    {
        QTest::addColumn<QString>("pageData");
        QTest::newRow("create") << "pageName=KvEduEqscribeEditor.qml&editType=create";
        // Without an edit type the page must still bind the editor and show the default formula,
        // just as in create mode.
        QTest::newRow("no edit type") << "pageName=KvEduEqscribeEditor.qml";
    }
    void pageDataBindsTheEditor()
    {
        QFETCH(QString, pageData);
        // Data for another page comes first and must leave the controller without an editor, since
        // one signal serves all pages.
        emit m_window->settingPageChanged(QStringLiteral("pageName=KvOther.qml&editType=create"));
        QCOMPARE(m_controller->editItem(), nullptr);
        emit m_window->settingPageChanged(pageData);
        auto *editor = m_page->findChild<QFormulatorEditItem *>(QStringLiteral("formulaEditor"));
        QVERIFY(editor);
        QCOMPARE(m_controller->editItem(), editor);
        QCOMPARE(editor->text(), QString::fromLatin1(CKVEduController::kDefaultFormula));
        QCOMPARE(m_controller->selectedEduObjectType(), 2);
        // The buttons are polled because they need not all exist as soon as the signal returns.
        // The first group shows 10 symbols, and switching to index 14 must rebuild the same flow
        // with 25.
        QTRY_COMPARE(childCount("symbolGroups"), 16);
        QTRY_COMPARE(childCount("symbols"), 10);
        m_controller->setButtonIndex(14);
        QTRY_COMPARE(childCount("symbols"), 25);
        // The formula shows: the editor's picture is not blank.
        QVERIFY(editor->width() > 100 && editor->height() > 50);
        // The formula shows: the editor's picture is not blank.
        QSharedPointer<QQuickItemGrabResult> grab = editor->grabToImage();
        // The grab is asynchronous, and a null result means it could not start. The shared pointer
        // has to stay alive until ready arrives, for it holds the image.
        QVERIFY(grab);
        QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
        QVERIFY(ready.wait(5000));
        QVERIFY(hasDarkPixel(grab->image()));
    }

    void cancelAsks_data()
    {
        QTest::addColumn<QString>("editType");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("asks");
        // Create mode asks even when nothing was changed, whereas edit mode asks only once the
        // formula is modified.
        QTest::newRow("create") << "create" << false << true;
        QTest::newRow("edit, unchanged") << "edit" << false << false;
        QTest::newRow("edit, modified") << "edit" << true << true;
    }
    void cancelAsks()
    {
        QFETCH(QString, editType);
        QFETCH(bool, modified);
        QFETCH(bool, asks);
        emit m_window->settingPageChanged(QStringLiteral("pageName=KvEduEqscribeEditor.qml&editType=") + editType);
        QVERIFY(m_controller->editItem());
        // The flag can be set only now, because the controller has no editor item until the page
        // data has been handled.
        m_controller->editItem()->setModified(modified);
        QObject *question = m_page->findChild<QObject *>(QStringLiteral("eqscribeQuestion"));
        QVERIFY(question);
        // The page lives in the test's thread, so the call runs at once and the question's
        // visibility can be read on the next line.
        QMetaObject::invokeMethod(m_page, "requestCancel");
        QCOMPARE(question->property("visible").toBool(), asks);
        if (!asks) {
            QCOMPARE(m_window->closed, QStringList{"KvEduEqscribeEditor.qml"});
            return;
        }
        QVERIFY(m_window->closed.isEmpty());
        // Parameters of untyped QML functions are QVariants, hence the Q_ARG type. Answer 3, a
        // dismissal and answer 1 all leave the page open; only answer 2 to a new cancel request
        // closes it, without inserting anything.
        QMetaObject::invokeMethod(m_page, "answer", Q_ARG(QVariant, 3));
        QMetaObject::invokeMethod(m_page, "requestDismiss");
        QMetaObject::invokeMethod(m_page, "answer", Q_ARG(QVariant, 1));
        QVERIFY(m_window->closed.isEmpty());
        QMetaObject::invokeMethod(m_page, "requestCancel");
        QMetaObject::invokeMethod(m_page, "answer", Q_ARG(QVariant, 2));
        QCOMPARE(m_window->closed, QStringList{"KvEduEqscribeEditor.qml"});
        QVERIFY(m_host.inserted.isEmpty());
    }

    void okInCreateModeInsertsAndCloses()
    {
        emit m_window->settingPageChanged(QStringLiteral("pageName=KvEduEqscribeEditor.qml&editType=create"));
        QMetaObject::invokeMethod(m_page, "requestConfirm");
        // Confirming does three things in one call: it inserts a single object, closes the page
        // and takes the editor away from the controller.
        QCOMPARE(m_host.inserted.size(), 1);
        QVERIFY(m_host.inserted.at(0).contains(QStringLiteral("idEqscribeString")));
        QCOMPARE(m_window->closed, QStringList{"KvEduEqscribeEditor.qml"});
        QCOMPARE(m_controller->editItem(), nullptr);
    }

    void importAsksFirst()
    {
        emit m_window->settingPageChanged(QStringLiteral("pageName=KvEduEqscribeEditor.qml"));
        QMetaObject::invokeMethod(m_page, "importFile");
        // Requesting the import must not open the file dialog yet. Answer 2, which closes the page
        // after a cancel request, here lets the import go on, so its effect depends on what was
        // asked.
        QCOMPARE(m_window->importAsked, 0);
        QMetaObject::invokeMethod(m_page, "answer", Q_ARG(QVariant, 2));
        QCOMPARE(m_window->importAsked, 1);
    }

    void toastsOfCopyPasteAndNotices_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        QTest::newRow("copy") << 0 << "Copied";
        QTest::newRow("paste") << 1 << "Pasted";
        QTest::newRow("notice") << 2 << "The formula file could not be read.";
    }
    void toastsOfCopyPasteAndNotices()
    {
        QFETCH(int, event);
        QFETCH(QString, text);
        emit m_window->settingPageChanged(QStringLiteral("pageName=KvEduEqscribeEditor.qml"));
        QObject *toast = m_page->findChild<QObject *>(QStringLiteral("eqscribeToast"));
        QVERIFY(toast);
        // The toast must start hidden, or the later check could pass without the event having
        // shown it.
        QVERIFY(!toast->property("visible").toBool());
        // Copy and paste are raised as signals on the editor, so the clipboard plays no part. The
        // third case takes the real path through the controller, with a file that does not exist.
        if (event == 0)
            emit m_controller->editItem()->copyEvent();
        else if (event == 1)
            emit m_controller->editItem()->pasteEvent();
        else
            m_controller->setImportFile(QStringLiteral("/nonexistent/formula.mml"));
        QCOMPARE(toast->property("text").toString(), text);
        QVERIFY(toast->property("visible").toBool());
        // The toast has to hide by itself. The macro keeps the event loop running, so a timer can
        // fire within the 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!toast->property("visible").toBool(), 5000);
    }

private:
    // Returns -1 for a missing flow, so it can't be mistaken for an empty one. Only buttons count,
    // since a Repeater is a child item of the flow too.
    int childCount(const char *name) const
    {
        auto *flow = m_page->findChild<QQuickItem *>(QString::fromLatin1(name));
        if (!flow)
            return -1;
        int count = 0;
        for (QQuickItem *child : flow->childItems())
            count += child->inherits("QQuickAbstractButton") ? 1 : 0;
        return count;
    }
    static bool hasDarkPixel(const QImage &image)
    {
        // One pixel with a grey value below 96 of 255 is enough, and the search stops there. An
        // image without pixels gives false.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 96)
                    return true;
        return false;
    }

    RecordingHost m_host;
    std::unique_ptr<CKVEduController> m_controller;
    std::unique_ptr<FakeDialogWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_view;
    // A plain pointer owned by the test: set in init(), deleted and nulled in cleanup().
    QQuickItem *m_page = nullptr;
};

VMC_TEST_CLASS(TestEqscribeEditor)
#include "tst_eqscribeeditor.moc"
