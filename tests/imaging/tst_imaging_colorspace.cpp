// The colour-space controller over a small fake window and a real document:
// a change of space takes the working profile and marks the document; one
// without its profile, or to the space the document has, changes nothing.

#include "TestMain.h"

#include "imaging/ColorSpaceController.h"
#include "imaging/ColorSpaceHost.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>

#include <QtTest>

namespace {

// Checks the colour-space controller from two sides: what it writes into a real framework
// document, and what it reports back to its host. The fake host hands out the document, the two
// working profiles and the picker's answer, and logs each report in a list. init() builds
// framework, host, document and controller anew for each data row, and cleanup() takes them down
// again. A test sets the host's fields first, makes one call on the controller, then compares
// document and lists.
class FakeColorSpaceWindow : public IColorSpaceHost
{
public:
    IDocument *currentDocument() override { return document; }
    QByteArray defaultIccProfile(bool cmyk) override { return cmyk ? cmykProfile : rgbProfile; }
    void recordDocColorSpace(int space) override { recorded.append(space); }
    void markDocumentRow(IDocument *marked) override { rows.append(marked); }
    bool frameworkStarted() override { return started; }
    QString translate(const QString &, const QString &defaultText) override { return defaultText; }
    QString appSaveDir() override { return QStringLiteral("/saved"); }
    QString chooseOpenFile(const QString &title, const QString &folder, const QString &filter) override
    {
        asked.append(QStringList{title, folder, filter});
        return answer;
    }

    bool started = true;
    QString answer;
    // Each entry holds title, folder and filter in that order; profilePicker() reads them by
    // index.
    QList<QStringList> asked;

    // A plain pointer that the fake does not delete; withoutDocument() sets it to null.
    IDocument *document = nullptr;
    // The two texts differ, so a comparison shows which of the profiles was taken.
    QByteArray cmykProfile = QByteArrayLiteral("cmyk profile");
    QByteArray rgbProfile = QByteArrayLiteral("rgb profile");
    QList<int> recorded;
    QList<IDocument *> rows;
};

} // namespace

class TestImagingColorSpace : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FakeColorSpaceWindow> m_host;
    std::unique_ptr<CColorSpaceController> m_spaces;

private slots:
    void init()
    {
        CreateFramework(0);
        m_host.reset(new FakeColorSpaceWindow);
        m_host->document = GetFramework()->newDocument(0, QString());
        m_host->document->setModified(false);
        m_spaces.reset(new CColorSpaceController(m_host.get()));
    }

    void cleanup()
    {
        // The controller was given a bare pointer to the host, so it goes before the host does.
        m_spaces.reset();
        // Null after withoutDocument(). The document is reached through the host, so this has to
        // come before the host is reset.
        if (m_host->document)
            m_host->document->setModified(false);
        m_host.reset();
        ReleaseFramework();
    }

    void change_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("withProfile");
        QTest::addColumn<bool>("changed");
        QTest::newRow("RGB to CMYK") << 0 << 1 << true << true;
        QTest::newRow("CMYK to RGB") << 1 << 0 << true << true;
        // 7 is not 1, so the expected space is 0: the document ends with mode 0 and the RGB
        // profile, and the host records 0, not 7.
        QTest::newRow("CMYK, any other value is RGB") << 1 << 7 << true << true;
        QTest::newRow("already CMYK") << 1 << 1 << true << false;
        // withProfile empties just the CMYK profile, so a row with false here must have 1 as its
        // target.
        QTest::newRow("no working profile") << 0 << 1 << false << false;
    }

    void change()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, withProfile);
        QFETCH(bool, changed);
        IDocument *document = m_host->document;
        document->setColorMode(from);
        // Unlike both working profiles, so a profile left alone can be told from a replaced one.
        document->setIccProfile(QByteArrayLiteral("own profile"));
        // Cleared after the setters above, so a raised flag later comes from
        // adjustDocColorSpace().
        document->setModified(false);
        if (!withProfile)
            m_host->cmykProfile.clear();
        QCOMPARE(m_spaces->adjustDocColorSpace(to), changed);
        const int space = to == 1 ? 1 : 0;
        QCOMPARE(document->getColorMode(), changed ? space : from);
        QCOMPARE(document->getIccProfile(),
                 changed ? (space == 1 ? m_host->cmykProfile : m_host->rgbProfile) : QByteArrayLiteral("own profile"));
        QCOMPARE(document->isModified(), changed);
        QCOMPARE(m_host->recorded, changed ? QList<int>({space}) : QList<int>());
        QCOMPARE(m_host->rows.size(), changed ? 1 : 0);
    }

    void withoutDocument()
    {
        m_host->document = nullptr;
        QVERIFY(!m_spaces->adjustDocColorSpace(1));
        QVERIFY(m_host->recorded.isEmpty());
    }

    // The profile picker asks only while the framework runs, for .icc and
    // .icm files from the save folder, and answers what was chosen.
    void profilePicker_data()
    {
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("questions");
        QTest::newRow("chosen") << true << "/p/a.icc" << "/p/a.icc" << 1;
        QTest::newRow("cancelled") << true << "" << "" << 1;
        // A path is offered here although none is expected back, which shows that the answer does
        // not come from the host.
        QTest::newRow("no framework") << false << "/p/a.icc" << "" << 0;
    }

    void profilePicker()
    {
        QFETCH(bool, started);
        QFETCH(QString, offered);
        QFETCH(QString, answer);
        QFETCH(int, questions);
        m_host->started = started;
        m_host->answer = offered;
        QCOMPARE(m_spaces->chooseIccProfileFile(), answer);
        QCOMPARE(m_host->asked.size(), questions);
        // The row without a framework leaves the list empty, and first() must not be called on an
        // empty list.
        if (questions) {
            // The fake's translate() gives back the default text, so these are the controller's
            // own untranslated words.
            QCOMPARE(m_host->asked.first().at(0), QStringLiteral("Open"));
            QCOMPARE(m_host->asked.first().at(1), QStringLiteral("/saved"));
            QCOMPARE(m_host->asked.first().at(2), QStringLiteral("ICC color properties file (*.icc *.icm)"));
        }
    }
};

VMC_TEST_CLASS(TestImagingColorSpace)
#include "tst_imaging_colorspace.moc"
