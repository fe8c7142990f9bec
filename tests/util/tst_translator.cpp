/*
 * Checks the translator singleton: text lookups with a fallback, switching between language files,
 * choosing a language from the system locale, and removal from the application. One settings store
 * serves all tests and supplies the language list, whose order gives the indexes used throughout:
 * 0 for enu, 1 for chs, 2 for deu. The translator itself is created and released around every
 * test, and answers with the defaults passed to it until InitialTranslator() has run.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QtTest>

namespace {

// Counts the language-change events the application receives.
class LanguageChangeCounter : public QObject
{
public:
    // Grows by one for each event sent to the application object itself.
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object sees the events of other objects too, so the receiver
        // has to be checked or one switch could count several times.
        if (watched == qApp && event->type() == QEvent::LanguageChange)
            ++count;
        // Never swallows an event; the application handles it as usual.
        return false;
    }
};

// Must end with a slash, because file names are appended to it directly.
const QString kLanguages = QStringLiteral(VMC_CORE_LANGUAGE_DIR);

} // namespace

class TestTranslator : public QObject
{
    Q_OBJECT

private:
    // A member, so the installation folder exists for as long as the store that was pointed at it.
    vmctest::TempFolder m_install;
    // Borrowed from the singleton. It is valid only between init() and cleanup().
    CKVTranslator *m_translator = nullptr;

private slots:
    void initTestCase()
    {
        // No setting.ini here: the store falls back to the languages enu, chs, deu.
        CKVAppSetting::setInstallationFolder(m_install.path());
        QCOMPARE(CKVAppSetting::GetInstance()->getLanguageList(),
                 QStringList({QStringLiteral("enu"), QStringLiteral("chs"), QStringLiteral("deu")}));
        // Fails early when the language files were not built; otherwise the later tests would fail
        // with misleading fallback texts.
        QVERIFY(QFileInfo::exists(kLanguages + QStringLiteral("translator_enu.qm")));
    }

    void init()
    {
        // Pins the locale, since a language index of -1 or one past the list is resolved from it
        // and would otherwise depend on the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_translator = CKVTranslator::GetInstance();
    }

    void cleanup()
    {
        // Releasing here makes the next test start with an uninitialised translator.
        CKVTranslator::ReleaseInstance();
        QLocale::setDefault(QLocale::system());
    }

    void cleanupTestCase() { CKVAppSetting::ReleaseInstance(); }

    void beforeInitialisationDefaultsAnswer()
    {
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES"), QStringLiteral("Yes")), QStringLiteral("Yes"));
        QCOMPARE(m_translator->GetLanguageCount(), 0);
        // Without a language list there is nothing to select, so the call has no effect and the
        // index stays 0.
        m_translator->SetLanguage(5);
        QCOMPARE(m_translator->GetLanguage(), 0);
    }

    void lookupsAndInstallation()
    {
        m_translator->InitialTranslator(qApp, kLanguages, 0);
        QCOMPARE(m_translator->GetLanguageCount(), 3);
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES"), QStringLiteral("Yes")),
                 QStringLiteral("Yes please"));
        // Installed: Qt's own lookups see the file too.
        QCOMPARE(QCoreApplication::translate("brumelle", "IDS_BTN_YES"), QStringLiteral("Yes please"));
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_MISSING"), QStringLiteral("Fallback")),
                 QStringLiteral("Fallback"));
        // Without a default the answer is an empty text, not the id.
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_MISSING")), QString());
        // Only the program's context counts.
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_NO"), QStringLiteral("No")), QStringLiteral("No"));

        // Callers that know only the interface must get the same texts.
        ILocalize *localize = m_translator;
        QCOMPARE(localize->getString(QStringLiteral("IDS_BTN_YES"), QStringLiteral("Yes")), QStringLiteral("Yes please"));
    }

    void switchingLanguages()
    {
        LanguageChangeCounter counter;
        qApp->installEventFilter(&counter);
        m_translator->InitialTranslator(qApp, kLanguages, 0);
        const int afterFirst = counter.count;
        // Only a lower bound: the exact number of events for one installation is not part of what
        // is checked.
        QVERIFY(afterFirst >= 1);

        m_translator->SetLanguage(2);
        QCOMPARE(m_translator->GetLanguage(), 2);
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES"), QStringLiteral("Yes")), QStringLiteral("Ja"));
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_PHOTO_ADD"), QStringLiteral("Picture")),
                 QStringLiteral("Bilder für Grüße"));
        // A text that exists only in English does not fall back to English after the switch; the
        // caller's default is used.
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_ONLY_ENGLISH"), QStringLiteral("def")), QStringLiteral("def"));
        QVERIFY(counter.count > afterFirst);

        // There is no file for chs: the German texts stay and nothing is installed anew.
        const int beforeMissing = counter.count;
        m_translator->SetLanguage(1);
        // The index moves to 1 although the texts stay German, so GetLanguage() reports the choice
        // and not the file in use.
        QCOMPARE(m_translator->GetLanguage(), 1);
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES"), QStringLiteral("Yes")), QStringLiteral("Ja"));
        QCOMPARE(QCoreApplication::translate("brumelle", "IDS_BTN_YES"), QStringLiteral("Ja"));
        QCOMPARE(counter.count, beforeMissing);
        qApp->removeEventFilter(&counter);
    }

    void missingFolderGivesDefaults()
    {
        m_translator->InitialTranslator(qApp, m_install.file(QStringLiteral("nowhere/")), 0);
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES"), QStringLiteral("Yes")), QStringLiteral("Yes"));
        // Nothing was installed, so Qt returns the source text, which here is the id itself.
        QCOMPARE(QCoreApplication::translate("brumelle", "IDS_BTN_YES"), QStringLiteral("IDS_BTN_YES"));
    }

    void systemLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("chosen");
        // The system's own language, with -1 when it is not in the list. The chosen column then
        // holds 0, so Taiwan and France both end up with English.
        QTest::addColumn<int>("osLanguage");
        QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedKingdom) << 0 << 0;
        // For Chinese the country decides, China against Taiwan, whereas the German row uses
        // Austria and still matches.
        QTest::newRow("Chinese in China") << QLocale(QLocale::Chinese, QLocale::China) << 1 << 1;
        QTest::newRow("Chinese in Taiwan") << QLocale(QLocale::Chinese, QLocale::Taiwan) << 0 << -1;
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Austria) << 2 << 2;
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << 0 << -1;
    }

    void systemLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, chosen);
        QFETCH(int, osLanguage);
        QLocale::setDefault(locale);
        // -1 asks for the language of the current default locale, which therefore has to be set
        // first.
        m_translator->InitialTranslator(qApp, kLanguages, -1);
        QCOMPARE(m_translator->GetLanguage(), chosen);
        QCOMPARE(m_translator->GetOSLanguage(), osLanguage);
        // Only index 0 is sure to use the English file, so the text is checked for that case
        // alone.
        if (chosen == 0)
            QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES")), QStringLiteral("Yes please"));
    }

    // An index past the language list is bounded instead of read out of range.
    void indexBeyondTheList_data()
    {
        QTest::addColumn<int>("index");
        // The first index that is out of range, as the list has three entries.
        QTest::newRow("3") << 3;
        QTest::newRow("100") << 100;
    }

    void indexBeyondTheList()
    {
        QFETCH(int, index);
        m_translator->InitialTranslator(qApp, kLanguages, index);
        QCOMPARE(m_translator->GetLanguage(), 0);
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES")), QStringLiteral("Yes please"));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_translator->SetLanguage(index);
        // The same index gave 0 under an English locale and gives 2 under a German one. An index
        // past the end therefore means the system language, not the first or the last entry.
        QCOMPARE(m_translator->GetLanguage(), 2);
    }

    void reloadReadsTheFileAgain()
    {
        vmctest::TempFolder folder;
        const QString enu = folder.file(QStringLiteral("translator_enu.qm"));
        QVERIFY(QFile::copy(kLanguages + QStringLiteral("translator_enu.qm"), enu));
        m_translator->InitialTranslator(qApp, folder.path() + QLatin1Char('/'), 0);
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES")), QStringLiteral("Yes please"));
        // QFile::copy() does not overwrite, so the old file has to go before the German one can
        // take its name.
        QVERIFY(QFile::remove(enu));
        QVERIFY(QFile::copy(kLanguages + QStringLiteral("translator_deu.qm"), enu));
        m_translator->ReloadTranslator();
        QCOMPARE(m_translator->getString(QStringLiteral("IDS_BTN_YES")), QStringLiteral("Ja"));
    }

    void fontDisplayNames()
    {
        m_translator->InitialTranslator(qApp, kLanguages, 0);
        QCOMPARE(m_translator->GetFontDisplayName(QStringLiteral("Arial")), QStringLiteral("Arial"));
        // Three outcomes are possible: a name comes back unchanged, is replaced as with SimHei, or
        // gives an empty text as here. The lookup is case-sensitive, so simhei is not replaced.
        QCOMPARE(m_translator->GetFontDisplayName(QStringLiteral("SimSun")), QString());
        QCOMPARE(m_translator->GetFontDisplayName(QStringLiteral("SimHei")), QStringLiteral("Hei"));
        QCOMPARE(m_translator->GetFontDisplayName(QStringLiteral("simhei")), QStringLiteral("simhei"));
    }

    void releaseRemovesTheTranslator()
    {
        m_translator->InitialTranslator(qApp, kLanguages, 0);
        QCOMPARE(QCoreApplication::translate("brumelle", "IDS_BTN_YES"), QStringLiteral("Yes please"));
        CKVTranslator::ReleaseInstance();
        QCOMPARE(QCoreApplication::translate("brumelle", "IDS_BTN_YES"), QStringLiteral("IDS_BTN_YES"));
        // The old pointer is dangling after the release. A new instance also gives cleanup()
        // something to release.
        m_translator = CKVTranslator::GetInstance();
    }
};

VMC_TEST_CLASS(TestTranslator)
#include "tst_translator.moc"
