/*
 * Takes the one material list toolbar through its life: creation under a window, scaling, scene
 * loading, key forwarding, closing and deletion with its parent. GetInstance() creates the toolbar
 * on the first call with a window and returns that same object afterwards. The order matters: the
 * framework gets its scale before the toolbar is created, and it is released after the window and
 * toolbar are gone.
 */
#include "TestMain.h"

#include "ui/MaterialListToolbar.h"

#include <framework/IFramework.h>

#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

class KeyWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    // Key and modifiers are merged into one number, so a single comparison checks both.
    void keyPressEvent(QKeyEvent *event) override { keys << (event->key() | int(event->modifiers())); }
};

// Searches depth first through childItems(), the visual tree, which can differ from the QObject
// ownership that findChild() follows. Returns the first match, or null.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestMaterialListToolbar : public QObject
{
    Q_OBJECT

private slots:
    void oneToolbarScaledByTheFramework()
    {
        QVERIFY(!MaterialListToolbar::GetInstance());
        QVERIFY(!MaterialListToolbar::GetInstance(nullptr));

        IFramework *framework = CreateFramework(0);
        QVERIFY(framework);
        framework->setScale(1.5f, 1.5f);
        auto *window = new KeyWindow;
        QPointer<MaterialListToolbar> toolbar = MaterialListToolbar::GetInstance(window);
        QVERIFY(toolbar);
        QCOMPARE(toolbar->parentWidget(), window);
        // scale() is a whole number, so the framework's 1.5 reads as 2.
        QCOMPARE(toolbar->scale(), 2);
        QCOMPARE(toolbar->size(), QSize(72, 400));
        QVERIFY(toolbar->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(toolbar->isHidden());
        // A different parent must neither create a second toolbar nor replace the first.
        QWidget other;
        QCOMPARE(MaterialListToolbar::GetInstance(&other), toolbar.data());
        QCOMPARE(MaterialListToolbar::GetInstance(), toolbar.data());

        // The scene loads and follows the view's size.
        QQuickWidget *view = toolbar->quickWidget();
        QCOMPARE(view->status(), QQuickWidget::Ready);
        QVERIFY(view->rootObject());
        QCOMPARE(view->resizeMode(), QQuickWidget::SizeRootObjectToView);
        QVERIFY(findItem(view->rootObject(), QStringLiteral("material_picture")));

        toolbar->move(10, 20);
        // The two-point QRect constructor includes both corners, so with 10 + 72 = 82 and 20 + 400
        // = 420 this rectangle is 73 by 401, one more each way than the toolbar's size.
        QCOMPARE(toolbar->getGeometryRect(), QRect(QPoint(10, 20), QPoint(82, 420)));

        // Keys pressed on the tool bar reach the window's own handling.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
        QApplication::sendEvent(toolbar, &key);
        QCOMPARE(window->keys, QList<int>{int(Qt::Key_S | Qt::ControlModifier)});

        // Closing releases only the scene.
        QPointer<QQuickWidget> guardedView = view;
        toolbar->close();
        // The view goes later, from the event loop, hence the wait; the toolbar itself has to
        // survive the close.
        QTRY_VERIFY(guardedView.isNull());
        QVERIFY(toolbar);

        // The toolbar is the window's child and dies with it; GetInstance() must then return null,
        // not the old pointer.
        delete window;
        QVERIFY(toolbar.isNull());
        QVERIFY(!MaterialListToolbar::GetInstance());
        ReleaseFramework();
    }
};

VMC_TEST_CLASS(TestMaterialListToolbar)
#include "tst_materiallisttoolbar.moc"
