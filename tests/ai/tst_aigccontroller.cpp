/*
 * Exercises the generation controller from both ends: some tests send its requests over HTTP to a
 * fake back end, the others call its reply slots directly and watch its signals, models and files.
 * Each test starts with a new fixture and a controller that talks to the fixture's host. The
 * network layer and the server exist just in tests that call connectBackEnd(), which joins the
 * controller's request signals to the network layer and the replies back to its slots. Replies
 * that travel this way need the event loop, so those tests wait with a timeout, while direct slot
 * calls are checked at once.
 */
#include "AiFixture.h"
#include "FakeBackend.h"
#include "TestMain.h"

#include "ai/AIGCBaseInfo.h"
#include "ai/AIGCController.h"
#include "net/http/HttpItem.h"
#include "net/http/NetworkUtility.h"
#include "net/http/ServerUrlTable.h"
#include "ui/ObjectListModel.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;

namespace {

// Encodes into memory, so the fake server can hand out a real picture without a file. A buffer has
// no file name from which save() could tell the format, so the caller has to name it.
QByteArray pictureBytes(int w, int h, const char *format)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

// Builds the array that onQueryParamByName() reads, each tuple in the order name, value, instruct.
// For a fill parameter the key stands under "value" and its setting under "instruct": {"ai_erase",
// "steps", "50"} means steps = 50.
QJsonArray params(std::initializer_list<std::tuple<const char *, const char *, const char *>> entries)
{
    QJsonArray array;
    for (const auto &entry : entries)
        array.append(QJsonObject{{QStringLiteral("name"), QLatin1String(std::get<0>(entry))},
                                 {QStringLiteral("value"), QLatin1String(std::get<1>(entry))},
                                 {QStringLiteral("instruct"), QLatin1String(std::get<2>(entry))}});
    return array;
}

} // namespace

// The generation controller: series of pictures against the fake back end,
// the style lists, the named parameters, the selection files and the cut-out.
class TestAIGCController : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The fixture comes first because the controller is given a pointer to its host.
        m_fixture = std::make_unique<aitest::AiFixture>();
        // This is a static setting of CHttpItem, not one of the test's objects, so it would carry
        // over into later tests if cleanup() did not set 1000 again.
        CHttpItem::setSecondLength(50);
        m_ai = std::make_unique<CAIGCController>();
        m_ai->setHost(&m_fixture->host);
    }

    void cleanup()
    {
        // The controller goes first, so it can emit no more requests into the network layer, and
        // the network layer goes before the server it talks to. The fixture is last because the
        // controller points to its host. In tests without a back end the two middle pointers are
        // null, and resetting them does nothing.
        m_ai.reset();
        m_network.reset();
        m_server.reset();
        CHttpItem::setSecondLength(1000);
        m_fixture.reset();
    }

    // "generate_number" N: each request leaves when the previous picture has
    // arrived; the first failure ends the series; every series ends with one
    // notifyGenerateImgStop(100), also a missing or "0" count (one request).
    void seriesOfPictures_data()
    {
        // A QVariant, so that an invalid one can stand for a request without the key.
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<int>("failAt"); // 0: none
        QTest::addColumn<int>("requests");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("three") << QVariant(QStringLiteral("3")) << 0 << 3 << QList<int>{0, 0, 0};
        // failAt counts from 1. With 2, the second answer carries code 5, the codes seen are 0 and
        // 5, and the third request never leaves although three were asked for.
        QTest::newRow("second fails") << QVariant(QStringLiteral("3")) << 2 << 2 << QList<int>{0, 5};
        QTest::newRow("missing") << QVariant() << 0 << 1 << QList<int>{0};
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << 0 << 1 << QList<int>{0};
        QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << 0 << 1 << QList<int>{0};
    }

    void seriesOfPictures()
    {
        QFETCH(QVariant, number);
        QFETCH(int, failAt);
        QFETCH(int, requests);
        QFETCH(QList<int>, codes);
        connectBackEnd();
        // Three answers are prepared whatever the row asks for; a shorter series leaves the rest
        // unused. Answer i points to its own picture, so the first reply leads to /r1.png and the
        // second to /r2.png.
        for (int i = 1; i <= 3; ++i) {
            if (i == failAt)
                m_server->answerOnce("/api/v2/tool/ai/textgetimg",
                                     FakeAnswer::envelope(5, QJsonValue(), QStringLiteral("busy")));
            else
                m_server->answerOnce("/api/v2/tool/ai/textgetimg",
                                     FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("url"),
                                                                          m_server->url(QStringLiteral("/r%1.png").arg(i))}}));
            // The widths 41, 42 and 43 make the three pictures differ in content.
            m_server->answer(QStringLiteral("/r%1.png").arg(i).toLatin1(),
                             FakeAnswer::bytes(pictureBytes(40 + i, 30, "PNG"), "image/png"));
        }
        // Both spies exist before the request is made, so no early signal is missed.
        QSignalSpy replies(m_ai.get(), &CAIGCController::replyAIGCTxtGenerateImg);
        QSignalSpy stops(m_ai.get(), &CAIGCController::notifyGenerateImgStop);
        QVariantMap request{{QStringLiteral("prompt"), QStringLiteral("a lighthouse")}};
        // The key is left out altogether for the "missing" row, which is not the same case as a
        // key with an empty value.
        if (number.isValid())
            request.insert(QStringLiteral("generate_number"), number);
        m_ai->doAIGCTxtGenerateImg(request);
        // Waits for the stop and not for a number of replies, since the stop closes every series
        // while the number of replies depends on the row.
        QTRY_COMPARE_WITH_TIMEOUT(stops.count(), 1, 20000);
        // A failed comparison leaves the function, so the loop below can index the replies without
        // running past the end.
        QCOMPARE(replies.count(), codes.size());
        for (int i = 0; i < codes.size(); ++i) {
            QCOMPARE(replies.at(i).at(0).toInt(), codes.at(i));
            if (codes.at(i) == 0)
                QVERIFY(QFileInfo(replies.at(i).at(1).toJsonObject().value("strResultFile").toString()).isFile());
        }
        QCOMPARE(stops.first().first().toInt(), 100);
        // Every reply reaches the controller from a request item, which goes
        // once its completion has run: with none left, no further reply (and
        // so no second stop) can come, and every request has been answered.
        QTRY_VERIFY_WITH_TIMEOUT(m_network->findChildren<CHttpItem *>().isEmpty(), 20000);
        QCOMPARE(stops.count(), 1);
        QCOMPARE(replies.count(), codes.size());
        QCOMPARE(m_server->requestsFor("/api/v2/tool/ai/textgetimg").size(), requests);
    }

    // A style list goes to the turbo model for "modelGroup" "turbo" (bStyle
    // untouched), else to the style model; a new list replaces the old; a
    // failure keeps the rows and says why.
    void styleLists()
    {
        QSignalSpy styled(m_ai.get(), &CAIGCController::styleChanged);
        QSignalSpy messages(m_ai.get(), &CAIGCController::notifyMessage);
        const QJsonArray two{QJsonObject{{"type", "anime"}, {"list", QJsonArray{QJsonObject{{"name", "a"}}}}},
                             QJsonObject{{"type", "ink"}, {"list", QJsonArray{}}}};
        // The reply slot is called directly, so no back end is needed here. The object passed with
        // the code is where the slot looks for the group.
        m_ai->onReplyAIGCStyleList(0, QJsonObject{{"modelGroup", "turbo"}}, two);
        QCOMPARE(m_ai->getAIGCStyleModelTurbo()->length(), 2);
        QCOMPARE(m_ai->getAIGCStyleModel()->length(), 0);
        QVERIFY(!m_ai->bStyle());
        QCOMPARE(styled.count(), 0);
        // Without a "modelGroup" the same list goes to the style model, and now bStyle turns true
        // and styleChanged fires.
        m_ai->onReplyAIGCStyleList(0, QJsonObject(), two);
        QCOMPARE(m_ai->getAIGCStyleModel()->get(1, "type").toString(), QStringLiteral("ink"));
        QCOMPARE(m_ai->getAIGCStyleModel()->get(0, "list").toList().first().toMap().value("name").toString(),
                 QStringLiteral("a"));
        QVERIFY(m_ai->bStyle());
        QCOMPARE(styled.count(), 1);
        // An empty list with code 0 is a valid answer and clears the two rows. The failure further
        // down also carries an empty array, but there the code is -1 and the rows stay.
        m_ai->onReplyAIGCStyleList(0, QJsonObject(), QJsonArray());
        QCOMPARE(m_ai->getAIGCStyleModel()->length(), 0);
        m_ai->onReplyAIGCStyleList(0, QJsonObject{{"modelGroup", "turbo"}}, two);
        m_ai->onReplyAIGCStyleList(-1, QJsonObject{{"message", "Network error"}}, QJsonArray());
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("Network error"));
        QCOMPARE(m_ai->getAIGCStyleModelTurbo()->length(), 2);
    }

    // The style list request reaches the back end with its model group.
    void styleListRequestCarriesTheGroup()
    {
        connectBackEnd();
        const QJsonArray list{QJsonObject{{"type", "oil"}, {"list", QJsonArray{}}}};
        // One standing answer serves both requests of this test, with and without a group.
        m_server->answer("/api/v2/tool/ai/style/queryall", FakeAnswer::envelope(0, QJsonObject{{"list", list}}));
        QSignalSpy styled(m_ai.get(), &CAIGCController::styleChanged);
        m_ai->doGetAIGCStyleList();
        // The reply can arrive only once the event loop runs, so starting to wait after the
        // request misses nothing.
        QVERIFY(styled.wait(10000));
        QCOMPARE(m_ai->getAIGCStyleModel()->get(0, "type").toString(), QStringLiteral("oil"));
        m_ai->doGetAIGCStyleList(QStringLiteral("turbo"));
        // A turbo list does not emit styleChanged, so the test polls the length of the model
        // instead.
        QTRY_COMPARE_WITH_TIMEOUT(m_ai->getAIGCStyleModelTurbo()->length(), 1, 10000);
        QCOMPARE(m_server->requestsFor("/api/v2/tool/ai/style/queryall").last().queryValue("modelgroup"),
                 QStringLiteral("turbo"));
    }

    // A random template fills the nine fields (each announced) and names the kind.
    void randomTemplate()
    {
        QSignalSpy kinds(m_ai.get(), &CAIGCController::aigcRandomNotifiUpParameter);
        CAIGCBaseInfo *info = m_ai->getAIGCBaseInfo();
        QSignalSpy prompt(info, &CAIGCBaseInfo::promptChanged);
        // The kind is kept from the request, because the reply does not carry it; the 2 comes back
        // in the signal checked below.
        m_ai->doGetAIGCRandom(2);
        // Numbers may arrive as JSON numbers or as text: 512 and "384" both read as integers.
        // "steps" is absent and ends up as 0.
        m_ai->onReplyAIGCRandom(0, QJsonObject{{"width", 512}, {"height", "384"}, {"guidance_scale", 7},
                                               {"prompt", "sea"}, {"sampler", "euler"}, {"seed", 9}});
        QCOMPARE(info->width(), 512);
        QCOMPARE(info->height(), 384);
        QCOMPARE(info->guidanceScale(), 7);
        QCOMPARE(info->seed(), 9);
        QCOMPARE(info->steps(), 0);
        QCOMPARE(info->sampler(), QStringLiteral("euler"));
        QCOMPARE(prompt.count(), 1);
        QCOMPARE(kinds.count(), 1);
        QCOMPARE(kinds.first().first().toInt(), 2);
        // Setting the same text again still emits promptChanged, so the count goes from 1 to 2.
        info->setPrompt(QStringLiteral("sea"));
        QCOMPARE(prompt.count(), 2);
    }

    // Samplers and AI fill parameters; "ddim" when the back end names none.
    void namedParameters()
    {
        QSignalSpy modes(m_ai.get(), &CAIGCController::aiModeListChanged);
        m_ai->onQueryParamByName(0, params({{"ai_erase", "steps", "50"}, {"ai_erase", "num", "2"}}));
        QCOMPARE(m_ai->aiModeList(), QStringList{QStringLiteral("ddim")});
        QCOMPARE(m_ai->getAiFillParams().value("steps").toString(), QStringLiteral("50"));
        QCOMPARE(modes.count(), 1);
        // "ai_replace" writes to the same parameters as "ai_erase". The new entries are merged:
        // steps goes from 50 to 20, while num keeps the 2 of the first call.
        m_ai->onQueryParamByName(0, params({{"ai_model", "euler", ""}, {"ai_replace", "steps", "20"}}));
        // The first call's "ddim" stays and "euler" is appended. The extra parentheses keep the
        // comma inside the braces from splitting the macro's arguments.
        QCOMPARE(m_ai->aiModeList(), (QStringList{QStringLiteral("ddim"), QStringLiteral("euler")}));
        QCOMPARE(m_ai->getAiFillParams().value("steps").toString(), QStringLiteral("20"));
        QCOMPARE(m_ai->getAiFillParams().value("num").toString(), QStringLiteral("2"));
        // With a code other than 0 the entries are ignored, so "plms" is not added and the list
        // stays at two.
        m_ai->onQueryParamByName(3, params({{"ai_model", "plms", ""}}));
        QCOMPARE(m_ai->aiModeList().size(), 2);
    }

    // The filling reply raises the flag the window reads once.
    void fillingRepliedIsReadOnce()
    {
        QVERIFY(!m_ai->checkAiFillingReplied());
        // A failed reply raises the flag too: it says that an answer came, not that it was good.
        // The first read clears it.
        m_ai->onReplyAiRecognitionFilling(-1, QJsonObject());
        QVERIFY(m_ai->checkAiFillingReplied());
        QVERIFY(!m_ai->checkAiFillingReplied());
    }

    // A 1000 x 500 selection gives a full-size JPEG and a 600 x 300 copy named
    // by content (the same files twice); 32 pixels or less is refused.
    void selectionFiles()
    {
        IDocument *document = m_fixture->openDocument(1000, 500);
        IKvPage *page = document->getCurrentPage();
        // The picture covers only part of the page, yet the selection below measures 1000 x 500,
        // the size of the page.
        aitest::AiFixture::addPicture(page, 400, 200, Qt::red, QPointF(100, 100));
        aitest::AiFixture::select(page);
        QString copy;
        QSize size;
        const QString full = m_ai->saveSelectionAsImage(copy, size);
        QCOMPARE(size, QSize(1000, 500));
        QCOMPARE(QImage(full).size(), QSize(1000, 500));
        // Both sides are scaled by 0.6, so the proportions stay: 1000 to 600 and 500 to 300.
        QCOMPARE(QImage(copy).size(), QSize(600, 300));
        QVERIFY(full.startsWith(m_fixture->dataDir() + QStringLiteral("tmp/")));
        QVERIFY(full.endsWith(QStringLiteral(".jpg")));
        // The point lies inside the red picture. JPEG is lossy, so the red channel is compared
        // with a margin and not with 255.
        QCOMPARE(QImage(full).pixelColor(300, 200).red() > 200, true);
        // An unchanged time after the second call shows that the existing file was reused and not
        // written again.
        const QDateTime written = QFileInfo(full).lastModified();
        QString copyAgain;
        QCOMPARE(m_ai->saveSelectionAsImage(copyAgain, size), full);
        QCOMPARE(copyAgain, copy);
        QCOMPARE(QFileInfo(full).lastModified(), written);
        GetFramework()->closeDocument(document);

        // One side at the limit is enough for a refusal: the width is exactly 32, though the
        // height is 200.
        IDocument *narrow = m_fixture->openDocument(32, 200);
        aitest::AiFixture::select(narrow->getCurrentPage());
        QString none;
        QVERIFY(m_ai->saveSelectionAsImage(none, size).isEmpty());
        QCOMPARE(m_fixture->host.messages.size(), 1);
        QVERIFY(m_fixture->host.messages.first().endsWith(QStringLiteral("|ERROR")));
        GetFramework()->closeDocument(narrow);
    }

    // Matting sends the smaller copy with the selection's size; the result
    // lands as one new picture over the selection, which one undo removes.
    void cutOutIsOneUndoStep()
    {
        IDocument *document = m_fixture->openDocument(1000, 500);
        IKvPage *page = document->getCurrentPage();
        aitest::AiFixture::addPicture(page, 300, 300, Qt::blue, QPointF(10, 10));
        aitest::AiFixture::select(page);
        // Only the spy listens to this signal, so no job is really sent; the test plays the back
        // end and passes the result in itself.
        QSignalSpy sent(m_ai.get(), &CAIGCController::requestOnlineImageProcess);
        m_ai->doSelectionImageIntelligentMatting();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().at(0).toInt(), 2);
        // The job travels as JSON text in the signal's second argument, so it has to be parsed
        // before its fields can be compared.
        const QJsonObject job = QJsonDocument::fromJson(sent.first().at(1).toString().toUtf8()).object();
        QCOMPARE(job.value("width").toInt(), 1000);
        QCOMPARE(job.value("height").toInt(), 500);
        QCOMPARE(QImage(job.value("image").toString()).size(), QSize(600, 300));
        QCOMPARE(m_ai->mattingLabel(), QStringLiteral("Constituency"));

        // The result has the size of the copy that was sent, 600 x 300. The placed picture must
        // still measure 1000 x 500, so its size comes from the selection and not from the file.
        QImage cutout(600, 300, QImage::Format_ARGB32);
        cutout.fill(Qt::transparent);
        const QString result = m_fixture->file(QStringLiteral("cutout.png"));
        QVERIFY(cutout.save(result));
        const int before = page->objects().size();
        m_ai->onSelectionMattingResult(0, QJsonObject{{"strResultFile", result}});
        // The label leaves "init" when a job starts and returns to it with the result, also when
        // the result cannot be used, as the next test shows.
        QCOMPARE(m_ai->mattingLabel(), QStringLiteral("init"));
        QCOMPARE(page->objects().size(), before + 1);
        QCOMPARE(page->objects().last()->getSize().toSize(), QSize(1000, 500));
        QCOMPARE(m_fixture->host.closed, QStringList{QStringLiteral("KvOnlineCutoutAnimation.qml")});
        GetFramework()->undo();
        QCOMPARE(page->objects().size(), before);
        GetFramework()->closeDocument(document);
    }

    // A result that is no picture places nothing.
    void cutOutThatIsNoPicture()
    {
        IDocument *document = m_fixture->openDocument(400, 300);
        IKvPage *page = document->getCurrentPage();
        aitest::AiFixture::select(page);
        m_ai->doSelectionImageIntelligentMatting();
        // The reply has code 0 and the file exists under a picture's name, so only reading its
        // content can show that it is unusable.
        const QString result = m_fixture->write(QStringLiteral("broken.png"), "not a picture");
        m_ai->onSelectionMattingResult(0, QJsonObject{{"strResultFile", result}});
        QCOMPARE(page->objects().size(), 0);
        QCOMPARE(m_ai->mattingLabel(), QStringLiteral("init"));
        GetFramework()->closeDocument(document);
    }

private:
    // The controller's series requests go to the fake back end through the
    // request layer, as the application instance relays them.
    void connectBackEnd()
    {
        // Needs the controller from init(), so it is called inside a test. Only the two routes set
        // here lead to the fake server.
        m_server = std::make_unique<vmctest::FakeBackend>();
        CServerUrlTable table;
        table.setUrl(CServerUrlTable::AIGCTxtGenerateImg, m_server->url("/api/v2/tool/ai/textgetimg"));
        table.setUrl(CServerUrlTable::AIGCStyleList, m_server->url("/api/v2/tool/ai/style/queryall"));
        m_network = std::make_unique<CNetworkUtility>(table);
        CNetworkUtility *n = m_network.get();
        CAIGCController *ai = m_ai.get();
        // The controller's signal carries no token, so the lambda puts "t" in front, as the
        // network call expects. The network object is also the connection's context, so the
        // connection ends with it and the captured pointer is not used afterwards.
        connect(ai, &CAIGCController::requestAIGCTxtGenerateImg, n,
                [n](const QVariantMap &p) { n->doAIGCTxtGenerateImg(QStringLiteral("t"), p); });
        connect(ai, &CAIGCController::requestGetAIGCStyleList, n,
                [n](const QString &group) { n->doGetAIGCStyleList(QStringLiteral("t"), group); });
        connect(n, &CNetworkUtility::replyAIGCTxtGenerateImg, ai, &CAIGCController::onReplyAIGCTxtGenerateImg);
        connect(n, &CNetworkUtility::replyAIGCStyleList, ai, &CAIGCController::onReplyAIGCStyleList);
    }

    std::unique_ptr<aitest::AiFixture> m_fixture;
    std::unique_ptr<CAIGCController> m_ai;
    // Null unless the test called connectBackEnd(), as is m_network.
    std::unique_ptr<vmctest::FakeBackend> m_server;
    std::unique_ptr<CNetworkUtility> m_network;
};

VMC_TEST_CLASS(TestAIGCController)

#include "tst_aigccontroller.moc"
