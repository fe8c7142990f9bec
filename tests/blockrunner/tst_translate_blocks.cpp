/*
 * Runs the translation reporters on a shape and feeds them results by emitting the client's own
 * signal, then checks their Scratch export, their Python text and the language table. The first
 * run of a block sends a request and yields; a matching answer is kept until the next run, which
 * returns it as "done,value". The client is a single object shared by the process, and its real
 * failures arrive only when events are processed. That delay lets a test play its answers first,
 * and it is why leftover failures are drained after each test.
 */
#include "LibraryHarness.h"
#include "TestMain.h"

#include "blockrunner/blocks/translate/TextTranslationController.h"
#include "blockrunner/blocks/translate/TranslateLanguages.h"

#include <QtTest>

namespace librarytest {

// The two translation reporters with the translation client's answers played
// by the test (no account is configured, so every real request fails at once).
class TestTranslateBlocks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<OwnerPage> f;
    // An empty directory that stands in for the user's configuration, so an account set up on the
    // machine has no effect here.
    QTemporaryDir m_config;

    // The signal reaches whatever listens to the shared client, so each block must decide by text,
    // from and to whether a result is its own.
    static void answer(const QString &text, const QString &from, const QString &to, bool success,
                       const QString &result)
    {
        emit CTextTranslationController::GetInstance()->textTranslationFinished(text, from, to,
                                                                                success, result);
    }
    CBlockrunner *load(const QString &program)
    {
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(program));
        return engine;
    }

private slots:
    void initTestCase()
    {
        // Set before the first test, so no request can find an account either in the configuration
        // directory or in the environment.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        for (const char *name : {"VMC_TRANSLATION_HOST", "VMC_TRANSLATION_APP_ID",
                                 "VMC_TRANSLATION_API_KEY", "VMC_TRANSLATION_API_SECRET"})
            qunsetenv(name);
    }
    void init()
    {
        probe::install();
        f = std::make_unique<OwnerPage>();
    }
    void cleanup()
    {
        // The page goes first, so the failures delivered below find no block of this test still
        // waiting.
        f.reset();
        probe::uninstall();
        // The failures of this test's requests, told after the calls, end here.
        QCoreApplication::sendPostedEvents();
    }

    void request()
    {
        CBlockrunner *engine = load(
            "[{'id':'b','opcode':'translate_getTranslate','inputs':{'WORDS':{'value':'Hello'}},"
            "'fields':{'LANGUAGE':{'value':'en','name':'English'}}}]");
        QSignalSpy sent(CTextTranslationController::GetInstance(),
                        &CTextTranslationController::textTranslationFinished);
        // This run sends the request. Its real failure is only posted, and no events are processed
        // before QTRY_COMPARE, so the answers played below come first.
        QCOMPARE(flags(runOnce(engine)), QStringLiteral("yield"));
        // Another language pair, or another text, leaves the block waiting.
        answer("Hello", "cn", "ja", true, "konnichiwa");
        // "Hell" is only the beginning of the words asked for; the text has to match as a whole.
        answer("Hell", "cn", "en", true, "x");
        QCOMPARE(flags(runOnce(engine)), QStringLiteral("yield"));
        answer("Hello", "cn", "en", true, "Hi");
        const Outcome outcome = runOnce(engine);
        QCOMPARE(flags(outcome), QStringLiteral("done,value"));
        QCOMPARE(outcome.value, QVariant(QStringLiteral("Hi")));
        // The request went out as {text, from cn, to en} (failed: no account).
        QTRY_COMPARE(sent.size(), 4);
        // Index 3, after the three played answers. By now the block has already returned "Hi", so
        // this late failure must not be taken as the answer to the next run.
        QCOMPARE(sent.at(3), (QList<QVariant>{"Hello", "cn", "en", false, QString()}));
        // The next request fails: the block answers empty text, not "Hi".
        QCOMPARE(flags(runOnce(engine)), QStringLiteral("yield"));
        // Waiting here processes events, so the second request's own failure arrives while the
        // block is waiting for it.
        QTRY_COMPARE(sent.size(), 5);
        const Outcome failed = runOnce(engine);
        QCOMPARE(flags(failed), QStringLiteral("done,value"));
        // A failure ends the wait with an empty value. The script goes on, and the block does not
        // ask again by itself.
        QCOMPARE(failed.value, QVariant(QString()));
    }

    void fromLanguageAndReset()
    {
        CBlockrunner *engine = load(
            "[{'id':'b','opcode':'translate_getTranslateFrom','inputs':{'WORDS':{'value':'x','extern':'r'}},"
            "'fields':{'LANGUAGE':{'value':'ja','name':'Japanese'}}},"
            "{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':'konnichiwa'},'NAME':{'value':'r'}}}]");
        // Here LANGUAGE is the source and cn the target, the reverse of translate_getTranslate.
        // The words come from reporter r, not from the literal x.
        QCOMPARE(flags(runOnce(engine)), QStringLiteral("yield"));
        // The same text with the languages swapped is another request's answer and must leave the
        // block waiting.
        answer("konnichiwa", "cn", "ja", true, "wrong way");
        QCOMPARE(flags(runOnce(engine)), QStringLiteral("yield"));
        answer("konnichiwa", "ja", "cn", true, "nihao");
        // reset forgets the request and its answer: the next run asks again.
        engine->getBlock("b")->reset();
        QCOMPARE(flags(runOnce(engine)), QStringLiteral("yield"));
        answer("konnichiwa", "ja", "cn", true, "nihao");
        QCOMPARE(runOnce(engine).value, QVariant(QStringLiteral("nihao")));
    }

    // A words reporter that is not done holds the block; nothing is asked.
    void waitingWords()
    {
        CBlockrunner *engine = load(
            "[{'id':'b','opcode':'translate_getTranslate','inputs':{'WORDS':{'value':'x','extern':'w'}},"
            "'fields':{'LANGUAGE':{'value':'en'}}},{'id':'w','opcode':'probe_wait'}]");
        QSignalSpy sent(CTextTranslationController::GetInstance(),
                        &CTextTranslationController::textTranslationFinished);
        QCOMPARE(flags(runOnce(engine)), QStringLiteral("yield"));
        // Gives the failure of a wrongly sent request the chance to arrive. Without this the spy
        // would be empty in either case and the check would prove nothing.
        QCoreApplication::processEvents();
        QVERIFY(sent.isEmpty());
    }

    // The menu column is the target language in Scratch's codes. A "from" block always translates
    // into cn, so its ja is lost and zh-cn is exported. Codes can differ, as no becomes nb, and
    // af, an empty code and the unknown xx all end as en.
    void scratchExport_data()
    {
        QTest::addColumn<QString>("opcode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("menu");
        QTest::newRow("from ja") << "translate_getTranslateFrom" << "ja" << "zh-cn";
        QTest::newRow("to cn") << "translate_getTranslate" << "cn" << "zh-cn";
        QTest::newRow("to no") << "translate_getTranslate" << "no" << "nb";
        QTest::newRow("to af") << "translate_getTranslate" << "af" << "en";
        QTest::newRow("to empty") << "translate_getTranslate" << "" << "en";
        QTest::newRow("to unknown") << "translate_getTranslate" << "xx" << "en";
    }
    void scratchExport()
    {
        QFETCH(QString, opcode);
        QFETCH(QString, code);
        QFETCH(QString, menu);
        CBlockrunner *engine = load(QStringLiteral("[{'id':'b','opcode':'%1','inputs':{'WORDS':{'value':'Hi'}},"
                                                   "'fields':{'LANGUAGE':{'value':'%2','name':'L'}}}]")
                                        .arg(opcode, code));
        QJsonObject blocks;
        engine->getBlock("b")->toScratch(blocks);
        // The block itself and the menu block that holds its language.
        QCOMPARE(blocks.size(), 2);
        const QJsonObject own = blocks.value("b").toObject();
        // Both reporters export as this one opcode, whichever was loaded.
        QCOMPARE(own.value("opcode").toString(), QStringLiteral("translate_getTranslate"));
        QCOMPARE(compact(own.value("inputs").toObject().value("WORDS")), QStringLiteral("[1,[10,\"Hi\"]]"));
        // The menu block's id is made during the export, so it is read from the LANGUAGE input,
        // where it is the second element.
        const QString menuId = own.value("inputs").toObject().value("LANGUAGE").toArray().at(1).toString();
        const QJsonObject menuBlock = blocks.value(menuId).toObject();
        QCOMPARE(menuBlock.value("opcode").toString(), QStringLiteral("translate_menu_languages"));
        QVERIFY(!menuBlock.contains("parent"));
        QCOMPARE(compact(menuBlock.value("fields").toObject()),
                 QStringLiteral("{\"languages\":[\"%1\",null]}").arg(menu));
    }

    void python()
    {
        CBlockrunner *engine = load(
            "[{'id':'b','opcode':'translate_getTranslate','inputs':{'WORDS':{'value':'it\\u0027s'}},"
            "'fields':{'LANGUAGE':{'value':'de','name':'German'}}},"
            "{'id':'c','opcode':'translate_getTranslateFrom','inputs':{'WORDS':{'value':'x','extern':'e'}},"
            "'fields':{'LANGUAGE':{'value':'de','name':'German'}}},"
            "{'id':'e','opcode':'sound_stop_page','disabled':true}]");
        // The qualifier is needed: inside this class a plain python would find the test method of
        // that name. The text uses the language's name, German, and not its code de.
        QCOMPARE(librarytest::python(engine, "b"), QStringLiteral("Ferrow.translate_to('it\\'s', 'German')"));
        // The words of a reporter are its program text, between the quotes.
        QCOMPARE(librarytest::python(engine, "c"),
                 QStringLiteral("Ferrow.translate_from('Ferrow.sound_stop_instage()', 'German')"));
        QVERIFY(engine->getBlock("b")->code("javascript").isEmpty());
    }

    // The table of the service's language codes and Scratch's.
    void languages()
    {
        const QMap<QString, QString> &table = TranslateLanguages::table();
        // A map silently merges duplicate keys, so the exact size catches a doubled code as well
        // as a lost one.
        QCOMPARE(table.size(), 140);
        QCOMPARE(table.value("cn"), QStringLiteral("zh-cn"));
        QCOMPARE(table.value("cht"), QStringLiteral("zh-tw"));
        QCOMPARE(table.value("ja"), QStringLiteral("ja"));
        // value() also returns an empty string for a missing key, so contains() is needed to show
        // that yue is listed but has no Scratch code.
        QVERIFY(table.contains("yue") && table.value("yue").isEmpty());
    }

    // Each Scratch code of the table is a language of Scratch's translate
    // menu, as the package pinned with the Scratch player lists it.
    void languagesAreScratchs()
    {
        const QString path = QDir::cleanPath(QStringLiteral(
            VMC_TEST_DATA_DIR "/../../tools/scratch/node_modules/"
                              "scratch-translate-extension-languages/languages.json"));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            QSKIP("the Scratch player is not installed: run npm ci in tools/scratch (test.sh does)");
        const QJsonObject menus = QJsonDocument::fromJson(file.readAll()).object().value("menuMap").toObject();
        QSet<QString> scratch;
        for (const QJsonValue &entry : menus.value("en").toArray())
            scratch.insert(entry.toObject().value("code").toString());
        // An unreadable file or a changed layout would leave the set nearly empty. This reports
        // that directly, before it could look like a wrong code in the table.
        QVERIFY(scratch.size() > 40);
        const QMap<QString, QString> &table = TranslateLanguages::table();
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            // An empty value marks a language without a Scratch code, such as yue, and has nothing
            // to look up.
            if (!it.value().isEmpty())
                QVERIFY2(scratch.contains(it.value()), qPrintable(it.key() + " -> " + it.value()));
        }
    }
};

VMC_TEST_CLASS(TestTranslateBlocks)
} // namespace librarytest

#include "tst_translate_blocks.moc"
