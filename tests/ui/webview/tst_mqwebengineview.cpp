/*
 * Drives a real web view through a link click and through synthetic drag events. The first test
 * loads a local page, hovers and clicks its link, and watches linkUrl, url and the number of
 * top-level widgets. The second sends drag and drop events straight to the view and reads the
 * result from each event's accepted flag and from m_opened, which the host's lambdas fill.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "ui/MQWebEngineView.h"
#include "ui/WebFileDrop.h"

#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The link covers 300 by 200 pixels from the top left corner, with no body margin, so the point
// (60, 60) used by the test lies well inside it.
const char kFirstPage[] =
    "<html><body style='margin:0'>"
    "<a id='l' href='second.html' target='_blank' "
    "style='position:absolute;left:0;top:0;width:300px;height:200px;display:block;background:#08f'>next</a>"
    "</body></html>";

// Returns whether the target accepted the event. sendEvent delivers synchronously, so the mime
// data on the stack outlives its use.
bool sendDrag(QWidget *target, QEvent::Type type, const QList<QUrl> &urls)
{
    QMimeData data;
    data.setUrls(urls);
    const QPoint at(10, 10);
    if (type == QEvent::Drop) {
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // The flag is cleared first, so a true result can only come from the handling of the
        // event.
        event.setAccepted(false);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    QDragEnterEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    event.setAccepted(false);
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

} // namespace

class TestMQWebEngineView : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_opened.clear(); }
    // The installed lambdas capture this and must not outlive the test object.
    void cleanup() { CWebFileDrop::setHost({}); }

    // A link with a new-window target opens in the same view; no second window appears.
    void newWindowLinkOpensInPlace()
    {
        vmctest::TempFolder folder;
        const QString first = folder.write(QStringLiteral("first.html"), QByteArray(kFirstPage));
        folder.write(QStringLiteral("second.html"), QByteArray("<html><body>second</body></html>"));
        MQWebEngineView view;
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The spy has to exist before load() is called, or an early loadFinished would be missed.
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(QUrl::fromLocalFile(first));
        QVERIFY(loaded.wait(60000));
        QCOMPARE(loaded.last().first().toBool(), true);
        // After a navigation the page itself is the link.
        QCOMPARE(view.linkUrl(), QUrl::fromLocalFile(first));
        // Counted once the view is shown, so that an equal count at the end means the click added
        // no window.
        const int windows = QApplication::topLevelWidgets().size();

        QTRY_VERIFY_WITH_TIMEOUT(view.focusProxy(), 30000);
        // The web engine takes its input in a child widget that the view names as focus proxy. It
        // may appear late, and mouse events sent to the view itself would not reach the page.
        QWidget *surface = view.focusProxy();
        QTest::mouseMove(surface, QPoint(60, 60));
        // Waiting for the hovered address shows that the page has handled the move and that the
        // point is on the link before the click is sent.
        QTRY_VERIFY_WITH_TIMEOUT(view.linkUrl().fileName() == QLatin1String("second.html"), 30000);
        QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        QTRY_VERIFY_WITH_TIMEOUT(view.url().fileName() == QLatin1String("second.html"), 30000);
        QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    }

    void dropsOpenFilesNotThePage()
    {
        // Both lambdas write to the same list, so an unexpected message would also break the
        // comparison with a.png.
        CWebFileDrop::setHost({[this](const QString &, const QString &) { m_opened << QStringLiteral("message"); },
                               [this](const QString &path) { m_opened << QFileInfo(path).fileName(); }});
        vmctest::TempFolder folder;
        const QUrl picture = QUrl::fromLocalFile(folder.write(QStringLiteral("a.png"), "x"));
        QVERIFY(QDir().mkdir(folder.file(QStringLiteral("sub"))));
        const QUrl sub = QUrl::fromLocalFile(folder.file(QStringLiteral("sub")));
        MQWebEngineView view;
        view.resize(200, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // A folder alone is refused, but a folder with a file is accepted, and the drop then opens
        // just the file.
        QVERIFY(!sendDrag(&view, QEvent::DragEnter, {sub}));
        QVERIFY(sendDrag(&view, QEvent::DragEnter, {sub, picture}));
        QVERIFY(sendDrag(&view, QEvent::Drop, {sub, picture}));
        QCOMPARE(m_opened, QStringList{QStringLiteral("a.png")});

        // Told not to open them, the view still swallows the drop.
        m_opened.clear();
        MQWebEngineView closed(nullptr, false);
        closed.resize(200, 200);
        closed.show();
        QVERIFY(QTest::qWaitForWindowExposed(&closed));
        QVERIFY(sendDrag(&closed, QEvent::DragEnter, {picture}));
        // Acceptance and opening are separate: the event is still reported as accepted while the
        // host hears nothing.
        QVERIFY(sendDrag(&closed, QEvent::Drop, {picture}));
        QVERIFY(m_opened.isEmpty());
    }

private:
    QStringList m_opened;
};

VMC_XVFB_TEST_CLASS(TestMQWebEngineView)
#include "tst_mqwebengineview.moc"
