/*
 * Follows a text whose font family is not installed from a refused size change through the
 * replacement dialog and manager to a saved and reopened document. Two texts share the missing
 * family, and after each stage (preview, replace, undo, redo, reopen) the helper family() reads
 * back what they hold. Clicks are made with QTest inside the process, so widget coordinates are
 * enough and no outside tool is needed. The font setup has to be written before the program
 * starts, and the font list is built after the rescan.
 */
#include "TestMain.h"
#include "FontConfigFixture.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"
#include "objects/FontComboBox.h"
#include "objects/FontReplaceItem.h"
#include "objects/FontReplaceWidget.h"
#include "objects/TextFontHelper.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

// The missing-font road on a shown window: a size change of a text in a
// missing family brings the dialog, Manage the manager window, whose choice
// previews and whose Replace keeps it in one undo step. With
// VMC_SCREENSHOT_DIR set, the manager window is saved there as a picture.
class TestXvfbFontManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fonts.write());
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        qApp->installEventFilter(m_window);
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // A window still maximised would not reliably keep the geometry set next, so it is
        // restored first.
        if (m_window->getIsBeMaximized())
            m_window->normalWindow();
        m_window->setGeometry(40, 40, 1400, 900);
        m_window->setPageIndex(1);
        QVERIFY(fonttest::rescan());
        CTextFontHelper::instance()->initFontList(QString(), true);
    }

    void cleanupTestCase()
    {
        // Setup may have stopped before the window was made; then there is nothing here to take
        // down.
        if (!m_window)
            return;
        qApp->removeEventFilter(m_window);
        while (m_window->documentCount() > 0) {
            // Clearing the flag lets the document close without being treated as unsaved work.
            // Index 0 is used each time because the list shrinks with every close.
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
        delete m_window;
        mwtest::stopProgram();
    }

    void manageAndReplace()
    {
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        QList<CKVRootObject *> texts;
        // The two texts stand at heights 60 and 220, far enough apart not to overlap at this size.
        for (int i = 0; i < 2; ++i) {
            CKVRootObject *text = m_framework->createObject(OT_TEXT, 0, true);
            text->setAllAttributes({{QStringLiteral("text"), QStringLiteral("Missing %1").arg(i + 1)},
                                    {QStringLiteral("font_family"), QStringLiteral("Gone Sans")},
                                    {QStringLiteral("font_pointsize"), 40}, {QStringLiteral("shape"), 0}},
                                   true);
            page->addObject(text, QPointF(60, 60 + 160 * i), false, false);
            texts.append(text);
        }
        // Empties the history, so the single undo further down acts on the replacement and not on
        // the making of the texts.
        CUndoRedo::GetInstance()->clear();
        page->clearSelection();
        // Only the first text is selected, yet the manager is later expected to list both.
        texts.first()->GetGraphicsItemPtr()->setSelected(true);

        // The size change is refused and the dialog names the family.
        m_window->setTextParam({{QStringLiteral("font_pointsize"), 30}}, QStringLiteral("confirm"), false);
        QQuickWidget *view = m_window->dialogView(QStringLiteral("KvTextFontNotFound.qml"));
        QVERIFY(view && view->rootObject());
        auto *families = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("families"));
        QVERIFY(families);
        QTRY_COMPARE(families->property("text").toString(), QStringLiteral("Gone Sans"));
        auto *manage = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("manage"));
        QVERIFY(manage);
        // The button's centre means something only after layout has given it a size.
        QTRY_VERIFY(manage->isVisible() && manage->width() > 0);
        const QPoint centre = manage->mapToScene(QPointF(manage->width() / 2, manage->height() / 2)).toPoint();
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);

        // The manager has to appear and the dialog that led to it has to go away.
        QTRY_VERIFY(m_window->fontReplaceWindow());
        QTRY_VERIFY(!m_window->dialogView(QStringLiteral("KvTextFontNotFound.qml")));
        auto *manager = qobject_cast<CFontReplaceWidget *>(m_window->fontReplaceWindow());
        QVERIFY(manager);
        QTRY_VERIFY(manager->isVisible());
        QCOMPARE(manager->items().size(), 2);
        for (CFontReplaceItem *item : manager->items()) {
            CFontComboBox *combo = item->selectors().first()->comboBox();
            // The click lands 8 pixels from the right edge, at the arrow of the box. The popup is
            // then hidden and the entry set by code, which spares the test from finding a row in
            // the list.
            QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, QPoint(combo->width() - 8, combo->height() / 2));
            combo->hidePopup();
            combo->setCurrentIndex(combo->findText(QStringLiteral("DejaVu Sans")));
        }
        // Replace has not been pressed yet, so this checks the preview, and on both texts.
        for (CKVRootObject *text : texts)
            QCOMPARE(family(text), QStringLiteral("DejaVu Sans"));
        const QString shots = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            QVERIFY(m_window->grab().save(shots + QStringLiteral("/font-manager.png")));

        auto *replace = manager->findChild<QPushButton *>(QStringLiteral("replace"));
        QVERIFY(replace);
        QTest::mouseClick(replace, Qt::LeftButton);
        QTRY_VERIFY(!m_window->fontReplaceWindow());
        for (CKVRootObject *text : texts)
            QCOMPARE(family(text), QStringLiteral("DejaVu Sans"));
        // One undo must bring the old family back to both texts; if each were a step of its own,
        // one of them would still show the new family.
        CUndoRedo::GetInstance()->undo();
        for (CKVRootObject *text : texts)
            QCOMPARE(family(text), QStringLiteral("Gone Sans"));
        CUndoRedo::GetInstance()->redo();
        for (CKVRootObject *text : texts)
            QCOMPARE(family(text), QStringLiteral("DejaVu Sans"));

        // Saved and opened again, the replacement is kept.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("replaced.qwd"));
        // From here on the texts list is not used again, as its objects belong to the document
        // being closed; the reopened ones are looked up afresh.
        m_window->doSaveDocumentForAsynImp(path, m_window->documentAt(0));
        m_window->documentAt(0)->setModified(false);
        QCOMPARE(m_window->closeDocument(0), 0);
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        // Counted because the loop would pass without checking a single text if the file came back
        // empty.
        int reopened = 0;
        for (CKVRootObject *obj : m_window->getCurrentPage()->getAllObjects()) {
            if (obj->GetType() != OT_TEXT)
                continue;
            ++reopened;
            QCOMPARE(family(obj), QStringLiteral("DejaVu Sans"));
        }
        QCOMPARE(reopened, 2);
    }

private:
    // Reads the family through the object's attribute map; an object without that entry gives an
    // empty string, which matches none of the expected names.
    static QString family(CKVRootObject *obj)
    {
        QVariantMap map;
        obj->getAllAttributes(map);
        return map.value(QStringLiteral("font_family")).toString();
    }

    fonttest::FontConfig m_fonts;
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
};

VMC_XVFB_TEST_CLASS(TestXvfbFontManager)
#include "tst_mainwindow_xvfb_fonts.moc"
