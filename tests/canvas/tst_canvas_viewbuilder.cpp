/*
 * Checks how the canvas view builder turns documents into views. It runs with a real framework and
 * a real work area controller, while two fakes stand in for the window: one answers the work
 * area's layout and page questions with fixed values, the other holds the start view and the
 * current view and records the builder's requests. The framework is created once for the whole
 * class; the host, work area and builder are new for each test. Documents are collected as they
 * are made so that the clean-up can close them before the views are destroyed.
 */
#include "TestMain.h"

#include "canvas/CanvasViewBuilder.h"
#include "canvas/CanvasViewBuilderHost.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaController.h"
#include "canvas/WorkAreaHost.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QtTest>

#include <memory>

namespace {

// The work area as the builder needs it: a full-HD window at ratio 1.
class BuilderWorkAreaHost : public IWorkAreaLayoutHost, public IWorkAreaPageHost
{
public:
    // Position, size and both ratios are constants, so the canvas rectangle the work area computes
    // does not depend on the screen the test runs on.
    QRect windowGeometry() const override { return QRect(0, 0, 1920, 1080); }
    QPoint mapToGlobal(const QPoint &point) const override { return point; }
    float widthRatio() const override { return 1.0f; }
    float heightRatio() const override { return 1.0f; }
    QVariantMap workArea() const override { return QVariantMap(); }
    void storeRulerState(bool, const QString &) override {}
    void storeRightPanelSize(const QString &, const QString &) override {}
    void refreshRulers() override {}
    QWidget *materialToolbar(bool) override { return nullptr; }
    QWidget *folderTree() const override { return nullptr; }
    void closeFolderTree() override {}
    QWidget *imageViewer() const override { return nullptr; }
    QWidget *dialogContainer(const QString &) const override { return nullptr; }
    QWidget *dialogView(const QString &) const override { return nullptr; }
    bool isPageOpen(WorkAreaPage) const override { return false; }
    CKVGraphicsView *currentView() const override { return nullptr; }
    CKVGraphicsView *initialView() const override { return nullptr; }
    CKVGraphicsView *createGraphicsView(IDocument *) override { return nullptr; }
    int currentToolType() const override { return 0; }
    void showProgramTitle() override {}
    int mainPageIndex() const override { return 1; }
    void setMainPageIndex(int) override {}
    void leaveMaskEditing() override {}
    void showRealTimeAIWindows(bool) override {}
    void notifyRealTimeAIImagePos() override {}
    void reloadPartnerHomePage() override {}
    bool hasSelectedObject() const override { return false; }
    bool isPaintingOperation() const override { return false; }
    QString cursorName() const override { return QString(); }
    void doSelectObject() override {}
    void attachLayerListToCurrentPage() override {}
};

// The window as the view builder sees it: the views are children of a plain
// widget, and what the builder asks is written down.
class FakeViewBuilderHost : public ICanvasViewBuilderHost
{
public:
    // Fetches the global framework at call time, so initTestCase() has to have created it before
    // the builder is used.
    IFramework *framework() const override { return GetFramework(); }
    CKVGraphicsView *initialView() const override { return initial; }
    CKVGraphicsView *currentView() const override { return current; }
    void setCurrentView(CKVGraphicsView *view) override { current = view; }
    // Views made under this widget become its children and are deleted with it, that is, when the
    // host is reset.
    QWidget *viewParent() override { return &parent; }
    void raiseOverlays() override { calls << QStringLiteral("overlays"); }
    void wireView(CKVGraphicsView *) override { calls << QStringLiteral("wire"); }
    void refreshRulers() override { calls << QStringLiteral("rulers"); }
    void setLayerListPage(IKvPage *page) override { layerPage = page; }
    void fitPageInView() override { calls << QStringLiteral("fit"); }

    QWidget parent;
    // Neither view pointer owns its view; the parent widget does. The builder replaces the current
    // one through setCurrentView().
    CKVGraphicsView *initial = nullptr;
    CKVGraphicsView *current = nullptr;
    IKvPage *layerPage = nullptr;
    QStringList calls;
};

} // namespace

class TestCanvasViewBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        m_host = std::make_unique<FakeViewBuilderHost>();
        // One object implements both host interfaces, so it is passed twice.
        m_area = std::make_unique<CWorkAreaController>(&m_areaHost, &m_areaHost);
        m_builder = std::make_unique<CCanvasViewBuilder>(m_host.get(), m_area.get());
        // The start view has no document yet, as in a window that has just opened. Start view and
        // current view are the same until the builder makes another.
        m_host->initial = new CKVGraphicsView(nullptr, &m_host->parent);
        m_host->current = m_host->initial;
    }

    void cleanup()
    {
        // The documents and the framework let go of the views before they go.
        for (IDocument *document : qAsConst(m_documents))
            m_framework->closeDocument(document);
        // The list outlives a single test, so it has to be emptied here; otherwise the next
        // clean-up would close the same documents again.
        m_documents.clear();
        // Has to come before the host is reset, because that deletes the parent widget with its
        // views and would leave the framework holding a deleted one.
        m_framework->setView(nullptr);
        // Builder, work area and host go in the reverse order of their creation, since the builder
        // was given raw pointers to the other two.
        m_builder.reset();
        m_area.reset();
        m_host.reset();
    }

    // The first document takes the start view; each later one gets a new
    // view (the one before is hidden); each view is wired once, shows its
    // document's current page, becomes current and is fitted.
    void firstDocumentTakesTheStartView()
    {
        IDocument *first = newDocument();
        CKVGraphicsView *view = m_builder->createGraphicsView(first);
        QCOMPARE(view, m_host->initial);
        QCOMPARE(view->document(), first);
        QCOMPARE(m_host->current, view);
        QCOMPARE(m_host->layerPage, first->getPage(first->getCurrentPageIndex()));
        // The start view already exists, so nothing has to be created or stacked: there is no
        // ruler or overlay request, just wiring and fitting.
        QCOMPARE(m_host->calls, (QStringList{"wire", "fit"}));
        QCOMPARE(view->geometry(), m_area->canvasRect());

        // Clears the requests of the first document so that the next comparison shows what the
        // second one adds.
        m_host->calls.clear();
        IDocument *second = newDocument();
        CKVGraphicsView *other = m_builder->createGraphicsView(second);
        QVERIFY(other != view);
        QCOMPARE(other->parentWidget(), &m_host->parent);
        QCOMPARE(other->document(), second);
        QCOMPARE(m_host->current, other);
        QVERIFY(view->isHidden());
        // Qt puts a new child widget on top of its siblings, so the overlays must be raised again
        // after a view is created. Wiring and fitting follow as for the first document.
        QCOMPARE(m_host->calls, (QStringList{"rulers", "overlays", "wire", "fit"}));
        // Both views stay registered with the work area; the hidden first one is not dropped.
        QCOMPARE(m_area->views().size(), 2);
    }

    // The effect names are known once a view was built; unknown ones are -1.
    void imageEffectNames()
    {
        // The same name that gives 111 below gives -1 here, because the table of names is filled
        // while a view is built, not in the constructor.
        QCOMPARE(m_builder->imageEffectType(QStringLiteral("Image_Effect_Perspective_Warp")), -1);
        m_builder->createGraphicsView(newDocument());
        QCOMPARE(m_builder->imageEffectType(QStringLiteral("Image_Effect_Perspective_Warp")), 111);
        // Asked again now that the names are loaded, so this -1 means an unknown name and not an
        // empty table.
        QCOMPARE(m_builder->imageEffectType(QStringLiteral("no such effect")), -1);
    }

private:
    // Records each document before the test goes on. A failing comparison leaves the test function
    // early, but cleanup() still runs and finds the document in the list.
    IDocument *newDocument()
    {
        IDocument *document = m_framework->newDocument(0, QString());
        m_documents.append(document);
        return document;
    }

    IFramework *m_framework = nullptr;
    // Held by value for the life of the class and declared before the work area controller, which
    // points at it.
    BuilderWorkAreaHost m_areaHost;
    std::unique_ptr<FakeViewBuilderHost> m_host;
    std::unique_ptr<CWorkAreaController> m_area;
    std::unique_ptr<CCanvasViewBuilder> m_builder;
    QList<IDocument *> m_documents;
};

VMC_TEST_CLASS(TestCanvasViewBuilder)
#include "tst_canvas_viewbuilder.moc"
