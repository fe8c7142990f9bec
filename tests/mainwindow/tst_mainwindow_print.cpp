// The print page as the window opens it for a document: its preview in the
// print folder, the parameters it hands to doPrint, and what closing leaves.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

// Repeater rows are items of their parent, not its children: search the item tree.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    // Depth first, the item itself before its children, and the first match wins. The result is
    // null when the name does not occur; `item` must not be null.
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// One long test, because its steps build on each other: the page is opened, its parameters are
// read, changed and read again, and then it is cancelled.
class TestMainWindowPrint : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->setGeometry(0, 0, 1600, 900);
        // Shown and exposed before a page is opened: a child widget of a hidden window never
        // counts as visible, which would make the last visibility check pass for nothing.
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void printPageOfADocument()
    {
        IFramework *framework = GetFramework();
        IDocument *document = framework->newDocument(0, QString());
        framework->setCurrentDocument(document);
        m_window->createGraphicsView(document);
        m_window->setPageIndex(1);

        const QString page = QStringLiteral("KvPrint.qml");
        m_window->doMenuprintFile();
        // The view, its loaded state and the preview path are polled in turn, as each may arrive
        // later than the call. The root object exists only once the QML has loaded.
        QTRY_VERIFY(m_window->dialogView(page));
        QTRY_COMPARE(m_window->dialogView(page)->status(), QQuickWidget::Ready);
        QQuickItem *root = m_window->dialogView(page)->rootObject();
        QVERIFY(root);
        // The preview of the current page is written to the print folder.
        QTRY_VERIFY(!root->property("previewPath").toString().isEmpty());
        // Kept as a string of its own, so the file can still be looked for after the page has
        // closed.
        const QString preview = root->property("previewPath").toString();
        QVERIFY2(preview.contains(QLatin1String("/tmp/print/")), qPrintable(preview));
        QVERIFY(QFileInfo::exists(preview));

        QVariant params;
        // A QML function hands its result back as a QVariant. The map is a snapshot, so params is
        // called again after each change below.
        QVERIFY(QMetaObject::invokeMethod(root, "params", Q_RETURN_ARG(QVariant, params)));
        QVariantMap map = params.toMap();
        QCOMPARE(map.value("docType").toString(), QStringLiteral("normalImg"));
        QCOMPARE(map.value("positionMode").toString(), QStringLiteral("trueSize"));
        QCOMPARE(map.value("alignIndex").toInt(), 4);
        QCOMPARE(map.value("pageLayout").toString(), QStringLiteral("y"));
        QCOMPARE(map.value("printNumber").toInt(), 1);
        QCOMPARE(map.value("sizeid").toInt(), 0);
        QCOMPARE(map.value("freeScale").toDouble(), 1.0);

        // The bottom-right position button.
        QQuickItem *corner = findItem(root, QStringLiteral("align8"));
        QVERIFY(corner);
        // The signal is emitted by name, so no mouse position is involved; align8 must give
        // alignIndex 8.
        QVERIFY(QMetaObject::invokeMethod(corner, "clicked"));
        QVERIFY(QMetaObject::invokeMethod(root, "params", Q_RETURN_ARG(QVariant, params)));
        QCOMPARE(params.toMap().value("alignIndex").toInt(), 8);
        // Copies and scale as the boxes hold them.
        QQuickItem *copies = findItem(root, QStringLiteral("copiesBox"));
        QQuickItem *scale = findItem(root, QStringLiteral("scaleBox"));
        QVERIFY(copies && scale);
        copies->setProperty("realValue", 3);
        // The box holds a percentage and the parameter a factor: 250 becomes 2.5, and the
        // untouched page gave 1.0.
        scale->setProperty("realValue", 250);
        QVERIFY(QMetaObject::invokeMethod(root, "params", Q_RETURN_ARG(QVariant, params)));
        QCOMPARE(params.toMap().value("printNumber").toInt(), 3);
        QCOMPARE(params.toMap().value("freeScale").toDouble(), 2.5);

        // Cancel closes the page and removes the preview.
        QVERIFY(QMetaObject::invokeMethod(root, "requestCancel"));
        QTRY_VERIFY(!QFileInfo::exists(preview));
        // Either outcome counts as closed: the container is gone, or it is kept and hidden.
        QTRY_VERIFY(!m_window->dialogContainer(page) || !m_window->dialogContainer(page)->isVisible());

        document->setModified(false);
        m_window->closeDocument(0);
        m_window->setPageIndex(0);
    }

private:
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowPrint)
#include "tst_mainwindow_print.moc"
