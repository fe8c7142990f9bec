/*
 * The tests run rounds of font replacement over a real document whose texts are fakes that report
 * missing families and record what they are sent. Opening the font manager numbers the texts and
 * builds the records; the replace calls then find each text by its key through the host and write
 * to it as a special property. Replacing all or closing the manager ends the round and takes the
 * records and number marks away. The framework lives for the whole suite, while the document,
 * dialog host and controller are made for each test.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "objects/FontReplaceController.h"
#include "objects/FontReplaceHost.h"
#include "ui/DialogHost.h"
#include "ui/DialogWindow.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QSet>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

namespace {

// A text that names the families it misses and records the replacements and
// number marks it is sent.
class MissingFontText : public CBaseObject
{
public:
    explicit MissingFontText(const QStringList &missing)
        : m_missing(missing)
    {
        setObjectType(OT_TEXT);
    }
    // The stream has no type tags, so values must be read in the order and with the types the
    // controller writes. A replacement is three strings: the old family, the new family and the
    // action.
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        if (id == SP_TEXT_112) {
            QString from, to, action;
            stream >> from >> to >> action;
            replacements.append(QStringList{from, to, action});
            return true;
        }
        if (id == SP_TEXT_113) {
            bool show = false;
            QString label;
            stream >> show;
            // A label follows only when the mark is shown; hiding sends the flag alone. Hiding is
            // stored as an empty mark, which the tests read as "no number".
            if (show)
                stream >> label;
            mark = show ? label : QString();
            return true;
        }
        return CBaseObject::SetSpecialProperty(id, stream, flag);
    }
    bool GetSpecialProperty(int id, QDataStream &stream) override
    {
        if (id != SP_TEXT_MISSING_FONTS)
            return CBaseObject::GetSpecialProperty(id, stream);
        // The reply is a count followed by that many names. The count is written as qint32 so that
        // its width in the stream is fixed; a text that misses nothing sends just 0.
        stream << qint32(m_missing.size());
        for (const QString &family : m_missing)
            stream << family;
        return true;
    }

    QList<QStringList> replacements;
    QString mark;

private:
    QStringList m_missing;
};

// The dialog host needs a window behind it, but these tests look only at the dialogs, so every
// notice is dropped.
class NoPageWindow : public IDialogWindow
{
public:
    void preparePage(const QString &, QQuickWidget *) override {}
    void pageShown(const QString &, const QString &) override {}
    void pageClosed(const QString &, bool) override {}
    void setShortcutsEnabled(bool) override {}
    bool realTimeAiRunning() override { return false; }
    void doPerspectiveWarp(int) override {}
};

// The window side: the framework's current page; texts the test deleted are gone.
class FakeFontHost : public IFontReplaceHost
{
public:
    IFramework *framework() override { return fw; }
    CKVRootObject *findObjectByKey(const QString &key) override
    {
        IKvPage *page = fw->getCurrentDocument()->getCurrentPage();
        // The key is hidden while the object stays on the page. The controller sees a deleted
        // text, and the test can still read from its pointer that nothing was sent to it.
        return gone.contains(key) ? nullptr : page->findObjectByKey(key);
    }

    IFramework *fw = nullptr;
    QSet<QString> gone;
};

} // namespace

class TestFontReplaceController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
        m_host.fw = m_framework;
        m_window.resize(900, 700);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        // The fake host finds the page through the framework's current document, so a new document
        // has to be made current before the controller is used.
        m_framework->setCurrentDocument(m_document);
        m_dialogs = std::make_unique<CDialogHost>(&m_noPages, &m_window);
        m_dialogs->setPageRoot(m_pages.path());
        m_fonts = std::make_unique<CFontReplaceController>(&m_host, m_dialogs.get(), &m_window);
        m_host.gone.clear();
    }

    void cleanup()
    {
        // The controller holds a pointer to the dialog host and goes first. The pages are
        // destroyed before their host, and the document closes last, as the texts belong to its
        // page.
        m_fonts.reset();
        m_dialogs->destroyPages();
        m_dialogs.reset();
        m_framework->closeDocument(m_document);
    }

    // Numbers run from the top of the object list; hidden texts and texts
    // that miss nothing get none. A second run starts clean.
    void runNumbersTheTextsThatMissFonts()
    {
        // Texts are added from bottom to top. The topmost is hidden and the second lowest misses
        // nothing, so "Lost Serif" gets number 1 and the lowest text number 2.
        MissingFontText *bottom = addText({QStringLiteral("Gone Sans")});
        MissingFontText *fine = addText({});
        MissingFontText *top = addText({QStringLiteral("Lost Serif"), QStringLiteral("Gone Sans")});
        MissingFontText *hidden = addText({QStringLiteral("Gone Sans")});
        hidden->setVisible(false, false);
        // The manager is opened again without being closed. The second round must give the same
        // two records, not four, and number from 1 again.
        for (int run = 0; run < 2; ++run) {
            m_fonts->showFontManageDialog();
            const QVariantList records = m_fonts->getNotFoundFonts();
            QCOMPARE(records.size(), 2);
            QCOMPARE(records.at(0).toMap().value(QStringLiteral("number")).toInt(), 1);
            QCOMPARE(records.at(0).toMap().value(QStringLiteral("fonts")).toString(),
                     QStringLiteral("Lost Serif|Gone Sans"));
            QCOMPARE(records.at(1).toMap().value(QStringLiteral("number")).toInt(), 2);
        }
        QCOMPARE(top->mark, QStringLiteral("1"));
        QCOMPARE(bottom->mark, QStringLiteral("2"));
        QVERIFY(fine->mark.isEmpty() && hidden->mark.isEmpty());
        QVERIFY(m_fonts->fontReplaceWindow());
        // The manager sits inside the main window: the top-level window of its widget is m_window
        // itself.
        QCOMPARE(m_fonts->fontReplaceWindow()->window(), &m_window);

        m_fonts->closeFontManageDialog();
        QVERIFY(top->mark.isEmpty() && bottom->mark.isEmpty());
        QVERIFY(m_fonts->getNotFoundFonts().isEmpty());
    }

    void replaceAllFollowsTheRecords_data()
    {
        QTest::addColumn<QVariantList>("dstFonts");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<QStringList>>("expectTop");
        // The new fonts match the missing ones by position: record 1 turns "Lost Serif" into A and
        // "Gone Sans" into B. Record 2 belongs to the lower text.
        const QVariantMap one{{QStringLiteral("number"), 1}, {QStringLiteral("fonts"), QStringList{"A", "B"}}};
        const QVariantMap two{{QStringLiteral("number"), 2}, {QStringLiteral("fonts"), QStringList{"C"}}};
        QTest::newRow("per record") << QVariantList{one, two} << "confirm"
                                    << QList<QStringList>{{"Lost Serif", "A", "confirm"}, {"Gone Sans", "B", "confirm"}};
        // Cancelling ignores the chosen fonts and sends each text a single entry with both names
        // empty, so the top text gets one entry although it misses two families.
        QTest::newRow("cancel takes the previews back")
            << QVariantList{one, two} << "cancel" << QList<QStringList>{{"", "", "cancel"}};
        // The records must agree with the current round in order and in number. If they are
        // swapped or one is short, the top text gets no replacement at all.
        QTest::newRow("numbers swapped") << QVariantList{two, one} << "confirm" << QList<QStringList>();
        QTest::newRow("one record short") << QVariantList{one} << "confirm" << QList<QStringList>();
    }

    void replaceAllFollowsTheRecords()
    {
        QFETCH(QVariantList, dstFonts);
        QFETCH(QString, action);
        QFETCH(QList<QStringList>, expectTop);
        // The lower text comes first, so the text under test is on top and holds number 1.
        addText({QStringLiteral("Gone Sans")});
        MissingFontText *top = addText({QStringLiteral("Lost Serif"), QStringLiteral("Gone Sans")});
        m_fonts->showFontManageDialog();
        m_fonts->replaceAllTextFont(dstFonts, false, action);
        QCOMPARE(top->replacements, expectTop);
        // Every way ends the run.
        QVERIFY(m_fonts->getNotFoundFonts().isEmpty());
        QVERIFY(top->mark.isEmpty());
    }

    // A text deleted while the manager is up is left alone; the others still change.
    void deletedTextIsSkipped()
    {
        MissingFontText *bottom = addText({QStringLiteral("Gone Sans")});
        MissingFontText *top = addText({QStringLiteral("Lost Serif")});
        m_fonts->showFontManageDialog();
        m_host.gone.insert(top->getObjectKey());
        // Number 1 still belongs to the vanished text. Its record exists, but the lookup by key
        // finds nothing and no replacement is sent.
        m_fonts->replaceTextFont(1, QStringLiteral("Lost Serif"), QStringLiteral("A"), QString());
        // With the flag set, the call needs no list of new fonts: the remaining text is changed
        // once, from the family it misses.
        m_fonts->replaceAllTextFont({}, true, QStringLiteral("confirm"));
        QVERIFY(top->replacements.isEmpty());
        QCOMPARE(bottom->replacements.size(), 1);
        QCOMPARE(bottom->replacements.at(0).at(0), QStringLiteral("Gone Sans"));
    }

    void notFoundPageNamesTheFamilies()
    {
        // This spy is in place before the first call, so the count of 1 at the end also proves
        // that the call with no families emitted nothing.
        QSignalSpy params(m_fonts.get(), &CFontReplaceController::notFoundFontParams);
        m_fonts->showFontNotFoundDlg({}, {{QStringLiteral("x"), 1}});
        QVERIFY(!m_dialogs->dialogContainer(QStringLiteral("KvTextFontNotFound.qml")));
        QSignalSpy pages(m_dialogs.get(), &CDialogHost::pageDataChanged);
        m_fonts->showFontNotFoundDlg({QStringLiteral("Gone Sans"), QStringLiteral("Lost Serif")},
                                     {{QStringLiteral("font_pointsize"), 30}});
        QVERIFY(m_dialogs->dialogContainer(QStringLiteral("KvTextFontNotFound.qml")));
        QCOMPARE(pages.count(), 1);
        const QString data = pages.at(0).at(0).toString();
        // The families are numbered from 0, so the second one is font_name1. The check stops
        // before the space in the name and does not depend on how the page data encodes it.
        QVERIFY2(data.contains(QStringLiteral("count=2")) && data.contains(QStringLiteral("font_name1=Lost")),
                 qPrintable(data));
        QCOMPARE(params.count(), 1);
        // A run closes the missing-font page.
        m_fonts->showFontManageDialog();
        QVERIFY(!m_dialogs->dialogContainer(QStringLiteral("KvTextFontNotFound.qml")));
    }

private:
    // Each text lands above the ones added before it in the object list and 40 units lower on the
    // page: the first at y 20, the second at y 60.
    MissingFontText *addText(const QStringList &missing)
    {
        auto *text = new MissingFontText(missing);
        IKvPage *page = m_document->getCurrentPage();
        page->addObject(text, QPointF(20, 20 + 40 * page->objects().size()), false, false);
        return text;
    }

    vmctest::TempFolder m_pages;
    // The window and both fakes are declared before the dialog host and the controller, which keep
    // pointers to them, and so are destroyed after them.
    QWidget m_window;
    NoPageWindow m_noPages;
    FakeFontHost m_host;
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    std::unique_ptr<CDialogHost> m_dialogs;
    std::unique_ptr<CFontReplaceController> m_fonts;
};

VMC_TEST_CLASS(TestFontReplaceController)
#include "tst_fontreplacecontroller.moc"
