// The layer-style dialog as the window opens it: its rows, the page of the
// chosen row, what the page's controls write onto the layer, and cancel.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "imaging/KvLayerStyleUIControl.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerStyleParams.h>
#include <framework/ObjectTypes.h>

#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWidget>
#include <QUndoStack>
#include <QtTest>

namespace lsdialog {

const QString kDialog = QStringLiteral("KvPsdLayerStyle.qml");

// Searches the QObject children at every depth, so a control nested in a loaded page is found too.
// Call it once the view's page has loaded, as it goes through the root object.
QQuickItem *find(QQuickWidget *view, const char *name)
{
    return view ? view->rootObject()->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
}

QVariant call(QObject *item, const char *method, const QVariant &arg)
{
    QVariant answer;
    QMetaObject::invokeMethod(item, method, Q_RETURN_ARG(QVariant, answer), Q_ARG(QVariant, arg));
    return answer;
}

} // namespace lsdialog

using lsdialog::call;
using lsdialog::find;
using lsdialog::kDialog;

// One framework and one window serve all the test functions, while init() gives each a newly
// opened document with a selected red layer. A test opens a dialog, works its controls by object
// name, reads the outcome from the layer or a signal, and ends the dialog through
// waitDialogResult().
class TestLayerStyleDialog : public QObject
{
    Q_OBJECT

private slots:
    // The instance comes before the framework and the window last, as the later ones are built on
    // the earlier. The picture is saved once here and opened anew by each init().
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        QImage picture(200, 150, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(m_folder.file(QStringLiteral("base.png"))));
    }

    // The window goes while the framework and the instance still exist. The callback is a member,
    // so it outlives the framework it was given to.
    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("base.png")), false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        QImage layer(QSize(40, 40), QImage::Format_ARGB32);
        layer.fill(Qt::red);
        m_layer = m_framework->createImageObject(OT_IMAGE, layer, -1, true);
        // Every effect offered once, all off: the rows do not depend on earlier runs.
        m_layer->setOtherParams(QStringLiteral("layerStyleData"), CKvLayerStyleUIControl::getInitialLayerStyleJson());
        m_page->addObject(m_layer, QPointF(10, 10), false, false);
        m_page->selectObject(m_layer);
        // Runs the event loop until the window reports the layer as selected, since the tests open
        // the style dialog without naming a layer.
        QTRY_COMPARE(m_window->getSelectedObject(), m_layer);
        // Drops whatever the set-up pushed, so that a count of 0 later means the dialog left no
        // undo step.
        m_page->undoStack()->clear();
    }

    // Runs after a failed check too, when a dialog may still be open, so that is closed before the
    // documents.
    void cleanup()
    {
        m_window->closeDialog(QString());
        while (m_window->documentCount() > 0) {
            // Clears the modified mark first, so that closing finds no unsaved change to ask
            // about. The loop always takes index 0 and relies on closeDocument() shortening the
            // list.
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // The quick button's label selects its row and shows its page; the drop
    // shadow's distance slider gives most of its travel to short distances.
    void dropShadowPageAndItsDistanceSlider()
    {
        // Installed before the dialog opens, so that warnings from loading its QML are collected
        // as well.
        mwtest::QmlMessageCatcher catcher;
        // The row is chosen by its label, so the text comes from the translator instead of being
        // fixed to one language.
        const QString label = CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_LABEL_PROJECTION"),
                                                                      QStringLiteral("Drop Shadow"));
        m_window->showPsdLayerStyle(label);
        QQuickWidget *view = m_window->dialogView(kDialog);
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QQuickItem *rows = find(view, "rows");
        QVERIFY(rows);
        QCOMPARE(rows->property("count").toInt(), 11);
        QCOMPARE(rows->property("currentIndex").toInt(), 10);
        QQuickItem *page = find(view, "page");
        QVERIFY(page);
        // Holds the object loaded for the chosen row, and reads as null while there is none.
        QObject *shown = page->property("item").value<QObject *>();
        QVERIFY(shown);
        QCOMPARE(shown->property("mode").toString(), QStringLiteral("dropShadow"));

        QQuickItem *distance = find(view, "distance");
        QVERIFY(distance);
        // The checked points fit a bend at position 800: distances up to 100 lie below it, and
        // above it a step of position adds (550 - 100) / (900 - 800) = 4.5.
        QCOMPARE(call(distance, "positionToValue", 800).toDouble(), 100.0);
        QCOMPARE(call(distance, "positionToValue", 900).toDouble(), 550.0);
        QCOMPARE(call(distance, "valueToPosition", 100).toDouble(), 800.0);
        // Moves the slider as a user would, so the value has to reach both the number box and the
        // layer.
        call(distance, "userSetPosition", 900);
        QCOMPARE(find(view, "distanceBox")->property("realValue").toDouble(), 550.0);
        // The preview is on: the layer carries the edit at once.
        CLSLayerStyleAllParams style;
        QVERIFY(style.jsonToParams(m_layer->getOtherParams(QStringLiteral("layerStyleData")).toString()));
        QVERIFY(!style.dropShadows.isEmpty());
        QCOMPARE(style.dropShadows.first().distance, 550);
        QVERIFY(style.dropShadows.first().enable);

        // waitDialogResult() returns only when the dialog has an answer, so Escape is queued
        // beforehand and is delivered by the event loop that runs during the wait.
        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Escape); });
        QCOMPARE(m_window->waitDialogResult(kDialog), QStringLiteral("cancel"));
        // The preview had already written a distance of 550 to the layer, so this shows that
        // cancel puts the earlier data back, with every effect off.
        QVERIFY(!CKvLayerStyleUIControl::hasLayerStyle(m_layer));
        QCOMPARE(m_page->undoStack()->count(), 0);
        // Warnings of the dialog's QML; the test folder holds no skin pictures.
        QStringList said;
        for (const QString &message : catcher.messages()) {
            if (!message.contains(QLatin1String("QML Image: Cannot open")))
                said << message;
        }
        QVERIFY2(said.isEmpty(), qPrintable(said.join(QLatin1Char('\n'))));
    }

    // A layer without a style starts from the last used values, on the layer:
    // the page shows that stroke's values, not an empty instance.
    void pageOfALayerWithoutAStyle()
    {
        m_layer->setOtherParams(QStringLiteral("layerStyleData"), QString());
        // Seeds the last used values, so the outcome does not depend on what an earlier run or
        // test left there.
        m_window->layerStyleUIControl()->setLastUsedValueJson(CKvLayerStyleUIControl::getInitialLayerStyleJson());
        m_window->showPsdLayerStyle(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_LABEL_TRACE"),
                                                                            QStringLiteral("Stroke")));
        QQuickWidget *view = m_window->dialogView(kDialog);
        QVERIFY(view);
        QObject *shown = find(view, "page")->property("item").value<QObject *>();
        QVERIFY(shown);
        QCOMPARE(shown->property("mode").toString(), QStringLiteral("stroke"));
        // The expected width is read from a default-built struct, so the test follows that default
        // if it changes.
        QCOMPARE(shown->property("values").toMap().value(QStringLiteral("border_size")).toInt(), CLSBorderLayerStyle().size);
        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Escape); });
        QCOMPARE(m_window->waitDialogResult(kDialog), QStringLiteral("cancel"));
        // The values shown came from the last used set, and cancel must not leave them on the
        // layer.
        QVERIFY(m_layer->getOtherParams(QStringLiteral("layerStyleData")).toString().isEmpty());
    }

    // A tile of the texture box answers the page that opened it with a copy in
    // the data folder, and the box closes.
    void textureBoxAnswersTheOpeningPage()
    {
        QSignalSpy texture(m_window, &CKVMainWindow::notifyPsdStyleTextureChanged);
        // The type set here comes back as the signal's first argument, which lets a page tell
        // whether the answer is meant for it.
        m_window->setTextureOpType(QStringLiteral("textureOverlay"));
        const QString page = QStringLiteral("KvPsdLayerStyleTextureBox.qml");
        m_window->showDialog(page, QString(), true, 0, 0, 1280, 800);
        QQuickWidget *view = m_window->dialogView(page);
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QTimer::singleShot(0, m_window, [this, view] {
            QMetaObject::invokeMethod(view->rootObject(), "choose",
                                      Q_ARG(QVariant, m_folder.file(QStringLiteral("base.png"))));
        });
        QCOMPARE(m_window->waitDialogResult(page), QStringLiteral("confirm"));
        QCOMPARE(texture.count(), 1);
        QCOMPARE(texture.at(0).at(0).toString(), QStringLiteral("textureOverlay"));
        const QString copy = texture.at(0).at(1).toString();
        QVERIFY(QFileInfo(copy).isFile());
        // The chosen file lies directly in the test's folder, so a path through "textures" shows
        // that the copy is answered and not the source.
        QVERIFY(copy.contains(QLatin1String("/textures/")));
    }

    // Choosing a texture fill swaps the colour button for the texture button
    // with its angle and scale rows, and writes the fill type.
    void strokeFillTypeSwapsItsButtons()
    {
        const QString label = CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_LABEL_TRACE"),
                                                                      QStringLiteral("Stroke"));
        m_window->showPsdLayerStyle(label);
        QQuickWidget *view = m_window->dialogView(kDialog);
        QVERIFY(view);
        QQuickItem *colour = find(view, "colourButton");
        QQuickItem *texture = find(view, "textureButton");
        QQuickItem *angle = find(view, "textureAngle");
        QVERIFY(colour && texture && angle);
        QVERIFY(colour->isVisible());
        QVERIFY(!texture->isVisible() && !angle->isVisible());
        QQuickItem *fill = find(view, "fillType");
        QVERIFY(fill);
        QObject *box = nullptr;
        // The combo box is looked up by class among the direct children of the row; inherits()
        // also matches a QML type derived from it.
        for (QObject *child : fill->children()) {
            if (child->inherits("QQuickComboBox"))
                box = child;
        }
        QVERIFY(box);
        box->setProperty("currentIndex", 2);
        // Setting currentIndex from code does not emit activated, which a combo box sends for a
        // user's choice, so the signal is raised by hand with the same index.
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 2)));
        QVERIFY(!colour->isVisible());
        QVERIFY(texture->isVisible() && angle->isVisible());
        CLSLayerStyleAllParams style;
        QVERIFY(style.jsonToParams(m_layer->getOtherParams(QStringLiteral("layerStyleData")).toString()));
        QCOMPARE(style.strokes.first().fillType, 2);

        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Escape); });
        QCOMPARE(m_window->waitDialogResult(kDialog), QStringLiteral("cancel"));
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Set anew by each init(), and good only until cleanup() closes the document; the same holds
    // for the layer.
    IKvPage *m_page = nullptr;
    CKVRootObject *m_layer = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestLayerStyleDialog)
#include "tst_layerstyle_dialog.moc"
