/*
 * Works the pen panel and the text buttons of the window's QML side by calling their functions and
 * clicked signals, then checks the framework, the tool controller and the items' own properties.
 * initTestCase makes a 640 x 480 document, looks up both panels once and writes a two-picture
 * art-pen set. The window lives through all the slots, so a slot that depends on a tool or a pen
 * kind sets it first. Conditions that the panels reach through the event loop are polled with the
 * QTRY macros, while direct results are compared at once.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/ZoToolController.h"
#include "kvobjects/ScribbleStampObject.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QFile>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>
#include <QtEndian>
#include <QtTest>

namespace pentest {

using mwtest::findItem;

// The encoded length differs from the pixel size, so artPenFile needs the finished bytes before it
// can write an index entry.
QByteArray pngBytes(const QColor &colour, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An art-pen file: 44-byte header (count at 24, format 2 at 28), pictures, index.
QByteArray artPenFile(const QList<QByteArray> &pictures)
{
    QByteArray bytes(44, '\0');
    qToLittleEndian<qint32>(pictures.size(), bytes.data() + 24);
    qToLittleEndian<qint32>(2, bytes.data() + 28);
    QByteArray index;
    for (const QByteArray &picture : pictures) {
        QByteArray pair(8, '\0');
        // The first picture starts at 44, right behind the header, and a second one at 44 plus the
        // length of the first; the value is right only while this picture is not yet appended.
        qToLittleEndian<qint32>(bytes.size(), pair.data());
        qToLittleEndian<qint32>(picture.size(), pair.data() + 4);
        index += pair;
        bytes += picture;
    }
    return bytes + index;
}

} // namespace pentest

using pentest::findItem;

// The pen panel of the drawing tools and the text buttons of the right panel.
class TestMainWindowDrawingPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        QVERIFY(m_folder.isValid());
        m_window->doNewDocument(QString(), 0, 0, 640, 480);
        QVERIFY(m_window->getCurrentPage());
        m_window->resize(1200, 800);
        m_window->show();
        m_window->setPageIndex(1);
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        // The lookup is repeated while events are processed, so an item that QML creates late is
        // still found. The assignment inside the condition keeps the pointer, and a null after the
        // timeout fails the set-up.
        QTRY_VERIFY((m_pens = root->findChild<QQuickItem *>(QStringLiteral("drawingPenPanel"))));
        QTRY_VERIFY((m_textActions = root->findChild<QQuickItem *>(QStringLiteral("textActions"))));
        m_bie = m_folder.filePath(QStringLiteral("set.bie"));
        QFile file(m_bie);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pentest::artPenFile({pentest::pngBytes(Qt::red, 20, 20), pentest::pngBytes(Qt::blue, 30, 10)}));
    }

    void cleanupTestCase()
    {
        // m_pens and m_textActions come from this window's QML tree, so they must not be used
        // after this point.
        delete m_window;
        mwtest::stopProgram();
    }

    void panelFollowsTheTool_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("operation");
        QTest::newRow("pen") << int(CZoToolController::GRAFFITI) << true << 100;
        QTest::newRow("sign") << int(CZoToolController::SIGN) << true << 307;
        QTest::newRow("bezier pen") << int(CZoToolController::BEZIER_PEN) << true << 306;
        QTest::newRow("select") << int(CZoToolController::SELECT) << false << 91;
    }

    // The freehand tool shows the panel and draws with its pen at once.
    void panelFollowsTheTool()
    {
        QFETCH(int, tool);
        QFETCH(bool, shown);
        QFETCH(int, operation);
        // The GRAFFITI tool serves three pen kinds with the codes 100, 106 and 103. The plain pen
        // is chosen first, so that a kind left over from elsewhere cannot decide the code the
        // "pen" row expects.
        QVERIFY(QMetaObject::invokeMethod(m_pens, "choose", Q_ARG(QVariant, QStringLiteral("pen"))));
        m_window->setAction(CZoToolController::SELECT);
        // Waiting for the panel to hide first means that seeing it afterwards is the effect of the
        // tool under test.
        QTRY_VERIFY(!m_pens->isVisible());
        m_window->setAction(tool);
        QTRY_COMPARE(m_pens->isVisible(), shown);
        QTRY_COMPARE(m_framework->getOperationCode(), operation);
    }

    // The first three kinds share one tool and differ only in the operation code, so both columns
    // are needed to tell all five apart.
    void penKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("tool");
        QTest::newRow("pen") << "pen" << 100 << int(CZoToolController::GRAFFITI);
        QTest::newRow("smart pen") << "smart_pen" << 106 << int(CZoToolController::GRAFFITI);
        QTest::newRow("art pen") << "art_pen" << 103 << int(CZoToolController::GRAFFITI);
        QTest::newRow("bezier pen") << "bezier_pen" << 306 << int(CZoToolController::BEZIER_PEN);
        QTest::newRow("sign") << "sign" << 307 << int(CZoToolController::SIGN);
    }

    // Each pen button reaches its pen: the operation the canvas draws with and
    // the tool the tool bar shows.
    void penKinds()
    {
        QFETCH(QString, kind);
        QFETCH(int, operation);
        QFETCH(int, tool);
        m_window->setAction(CZoToolController::GRAFFITI);
        QTRY_VERIFY(m_pens->isVisible());
        // Button names are built from the kind, for example pen_smart_pen for the row "smart_pen".
        QQuickItem *button = findItem(m_pens, QStringLiteral("pen_") + kind);
        QVERIFY(button);
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QCOMPARE(m_framework->getOperationCode(), operation);
        QCOMPARE(m_tools->getToolType(), tool);
        QCOMPARE(m_pens->property("penKind").toString(), kind);
        // The panel must stay open even when the button has moved the window on to the Bezier or
        // sign tool.
        QVERIFY(m_pens->isVisible());
        // The width shown is the width drawn with.
        QQuickItem *width = findItem(m_pens, QStringLiteral("penWidth"));
        QVERIFY(width);
        // The width item can be hidden for a pen kind, and then there is no shown width to
        // compare.
        if (width->isVisible())
            QCOMPARE(m_framework->getPenWidth(operation), width->property("realValue").toInt());
    }

    // A built-in picture, an art-pen set and a file that is none.
    void artPenPictures()
    {
        m_window->setAction(CZoToolController::GRAFFITI);
        QTRY_VERIFY(m_pens->isVisible());
        QVERIFY(QMetaObject::invokeMethod(m_pens, "choose", Q_ARG(QVariant, QStringLiteral("art_pen"))));
        QQuickItem *sun = findItem(m_pens, QStringLiteral("artPicture_sun"));
        QVERIFY(sun);
        QVERIFY(QMetaObject::invokeMethod(sun, "clicked"));
        QCOMPARE(m_pens->property("artIndex").toInt(), 3);
        // A built-in picture counts as a set of one, so the 2 found after loading the file proves
        // that the set replaced it.
        QCOMPARE(m_framework->getArtPenImages().size(), 1);
        QVERIFY(QMetaObject::invokeMethod(m_pens, "useArtFile", Q_ARG(QVariant, QUrl::fromLocalFile(m_bie).toString())));
        QCOMPARE(m_framework->getOperationCode(), 103);
        QCOMPARE(m_framework->getArtPenImages().size(), 2);
        QQuickItem *state = findItem(m_pens, QStringLiteral("artFileState"));
        QVERIFY(state);
        // The state text stays empty after a good file and is filled when one is refused, as the
        // junk file shows below.
        QVERIFY(state->property("text").toString().isEmpty());
        const QString junk = m_folder.filePath(QStringLiteral("junk.bie"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not an art-pen set");
        // The bytes must be on disk before the panel is told to read the file in the next step.
        file.close();
        QVERIFY(QMetaObject::invokeMethod(m_pens, "useArtFile", Q_ARG(QVariant, junk)));
        QCOMPARE(m_framework->getArtPenImages().size(), 2);
        QVERIFY(!state->property("text").toString().isEmpty());
    }

    // An art-pen set as one stamp object, laid out in rows and back at random,
    // each switch one undo step.
    void stampObjectLayout()
    {
        IKvPage *page = m_window->getCurrentPage();
        // No stamp object has been made or selected by this slot yet, so there is nothing to lay
        // out and the call returns false.
        QVERIFY(!m_window->setStampLayout(QStringLiteral("order")));
        QVERIFY(QMetaObject::invokeMethod(m_pens, "stampObject", Q_ARG(QVariant, m_bie)));
        CScribbleStampObj *stamp = nullptr;
        // The QML call gives no object back, so the stamp is found on the page by its type.
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (auto *found = dynamic_cast<CScribbleStampObj *>(obj))
                stamp = found;
        }
        QVERIFY(stamp);
        // The panel was given only the path; the expected name is the base name of set.bie.
        QCOMPARE(stamp->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("set"));
        page->clearSelection();
        page->selectObject(stamp);
        const QString before = stamp->actionMode();
        // The starting layout is not taken for granted. Picking the opposite one, such as "order"
        // for "random", makes the call a real change that has to add an undo step.
        const QString other = before == QLatin1String("order") ? QStringLiteral("random") : QStringLiteral("order");
        const int steps = page->undoStack()->count();
        QVERIFY(m_window->setStampLayout(other));
        QCOMPARE(stamp->actionMode(), other);
        QCOMPARE(page->undoStack()->count(), steps + 1);
        // An unknown layout name is refused and leaves the current layout alone.
        QVERIFY(!m_window->setStampLayout(QStringLiteral("diagonal")));
        QCOMPARE(stamp->actionMode(), other);
        page->undoStack()->undo();
        QCOMPARE(stamp->actionMode(), before);
        page->clearSelection();
        page->removeObject(stamp, false);
    }

    // A selected art text offers its settings and the writing materials; a
    // text also its warp and its outline as a shape.
    void textButtonsFollowTheSelection()
    {
        m_window->setAction(CZoToolController::SELECT);
        m_window->doInsertArtText(QStringLiteral("Hello"));
        CKVRootObject *art = m_window->getSelectedObject();
        QVERIFY(art);
        QCOMPARE(art->GetType(), int(OT_ART_TEXT));
        // The signal is sent by hand, because the buttons go by the kind of text it carries. That
        // is why "text" and "image" can be tried below while the art text stays the selected
        // object.
        emit m_window->objectSelectionChanged(QStringLiteral("arttext"));
        QTRY_VERIFY(m_textActions->isVisible());
        QQuickItem *settings = findItem(m_textActions, QStringLiteral("openArtTextPanel"));
        QQuickItem *warp = findItem(m_textActions, QStringLiteral("openTextWarp"));
        QVERIFY(settings && warp);
        QVERIFY(settings->isVisible());
        QVERIFY(!warp->isVisible());
        QVERIFY(QMetaObject::invokeMethod(settings, "clicked"));
        // Dialogs are known to the window by their QML file name, which serves both to find this
        // one and to close it again.
        QTRY_VERIFY(m_window->dialogView(QStringLiteral("KvArtTextPanel.qml")));
        m_window->closeDialog(QStringLiteral("KvArtTextPanel.qml"));
        emit m_window->objectSelectionChanged(QStringLiteral("text"));
        QTRY_VERIFY(warp->isVisible());
        QVERIFY(!settings->isVisible());
        // For an image the whole group of buttons must go, not just the two checked above.
        emit m_window->objectSelectionChanged(QStringLiteral("image"));
        QTRY_VERIFY(!m_textActions->isVisible());
        m_window->getCurrentPage()->clearSelection();
        m_window->getCurrentPage()->removeObject(art, false);
    }

private:
    // Handed to the framework by address, so it has to outlive stopProgram, which a member does.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    // Both items are borrowed from the window's QML scene and looked up once; the test does not
    // delete them.
    QQuickItem *m_pens = nullptr;
    QQuickItem *m_textActions = nullptr;
    QTemporaryDir m_folder;
    QString m_bie;
};

VMC_TEST_CLASS(TestMainWindowDrawingPanels)
#include "tst_mainwindow_drawingpanels.moc"
