// The window's account and sharing commands: the remembered login's age, the
// user message list, what a share link uploads for each kind of file and what
// it leaves behind, the cloud-print page and the social login, which only the
// open login page's own view can complete and only with a token the back end
// confirms.

#include "TestMain.h"
#include "WebFixture.h"

#include "web/AccountShareController.h"
#include "web/AccountShareHost.h"
#include "web/HttpApi.h"

#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/LocalFileCrypt.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using vmctest::FakeAnswer;
using vmctest::FakeRequest;
using webtest::WebFixture;

namespace accountsharetest {

// Paths the fake server answers; the tests also use them to look up which requests came in.
const QByteArray kShare("/api/v1/photo/shareLink");
const QByteArray kUserInfo("/api/v1/pc/getUserInfo");
const QByteArray kLoginRecord("/api/v1/pc/saveloginrecord");
// Stands between name, password and date in a remembered login record.
const QChar kSeparator(0x16);

// Stands in for the window that the controller asks for data, pictures and dialogs. A test sets
// the public fields first and the overrides hand them back, so no real document or window is
// needed. The tests declare it before the controller, which keeps a raw pointer's target alive
// until the controller is gone.
class FakeHost : public IAccountShareHost
{
public:
    // Ends in a slash, so callers append relative names such as "tmp/share" directly.
    QString dataPath() override { return data.path() + QLatin1Char('/'); }
    CHttpApi *restClient() override
    {
        // Built on the first request and kept, so every caller gets the same client; the host owns
        // it and callers must not delete it.
        if (!api)
            api = std::make_unique<CHttpApi>();
        return api.get();
    }
    bool hasDocument() override { return document; }
    QImage renderCurrentPage() override { return page; }
    // Ignores the path: what an EPS file "shows" is whatever the test stored in eps, which lets
    // the file on disk be a bare header.
    QImage readEpsPicture(const QString &) override { return eps; }
    // Goes by the suffix alone and lowers its case first, so raw.NEF counts as a camera file
    // whatever its bytes are.
    bool isRawImageFile(const QString &path) override { return QFileInfo(path).suffix().toLower() == "nef"; }
    // On an empty list the index is -1, for which value() returns an empty string where at() or
    // operator[] would be out of range.
    QString lastBatchImage() override { return batch.value(batch.size() - 1); }
    void showDialog(const QString &qmlName, const QString &pageData, bool) override
    {
        dialogs.append(qmlName + QLatin1Char('|') + pageData);
    }
    // Has no parent, so the dialog is left to the caller. The view is a child of the dialog and is
    // deleted with it; the pointer is kept so that a test can name the view as the source of a
    // login message.
    QWidget *createSocialLoginDialog(const QString &url, const QString &) override
    {
        socialUrl = url;
        auto *dialog = new QDialog;
        view = new QWidget(dialog);
        return dialog;
    }

    // Each host has a folder of its own that is removed with it, so files from one data row cannot
    // reach the next.
    QTemporaryDir data;
    std::unique_ptr<CHttpApi> api;
    bool document = false;
    QImage page;
    QImage eps;
    QStringList batch;
    QStringList dialogs;
    QString socialUrl;
    QWidget *view = nullptr;
};

// The title is built from the id, so a test can tell that a row's other fields travelled with its
// id.
QVariantMap message(int uid, int id)
{
    return QVariantMap{{QStringLiteral("uid"), uid}, {QStringLiteral("id"), id},
                       {QStringLiteral("title"), QStringLiteral("m%1").arg(id)}};
}

// Newest first, as the back end sends them.
QJsonArray messages(int uid, int newest, int oldest)
{
    // Both ends are included: messages(7, 11, 1) gives eleven entries, 11 down to 1.
    QJsonArray list;
    for (int id = newest; id >= oldest; --id)
        list.append(QJsonObject::fromVariantMap(message(uid, id)));
    return list;
}

QList<int> ids(const CObjectListModel &model)
{
    QList<int> out;
    for (int i = 0; i < model.length(); ++i)
        out.append(model.get(i, QStringLiteral("id")).toInt());
    return out;
}

QList<int> range(int from, int to)
{
    // Counts up or down depending on which end is larger, both ends included: range(11, 2) is the
    // ten numbers 11 to 2, and equal ends give one number.
    QList<int> out;
    for (int i = from; from <= to ? i <= to : i >= to; from <= to ? ++i : --i)
        out.append(i);
    return out;
}

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(20, 120, 200));
    return image;
}

// What identify (ImageMagick) reads from bytes: "PNG 40x30".
QString identify(const QByteArray &bytes)
{
    // The probe file has no suffix, so the format must be read from the content. A missing tool, a
    // timeout or a failing exit code gives an empty string, which matches no expected text and so
    // fails the test.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("probe"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    // Closing flushes the buffered bytes; otherwise the process could read a shorter file than the
    // one given.
    file.close();
    QProcess process;
    process.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), path});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

// The vault of the remembered passwords, in memory.
struct MemoryVault
{
    // Installs a pair of functions, one that stores and one that reads back. Both capture this, so
    // the object must stay where it is and must not be copied while they are installed.
    MemoryVault()
    {
        CLocalFileCrypt::setPasswordVault({[this](const QString &password) {
                                               kept = password;
                                               return true;
                                           },
                                           [this] { return kept; }});
    }
    // Takes the functions out again before the object they point into is gone.
    ~MemoryVault() { CLocalFileCrypt::setPasswordVault({}); }
    QString kept;
};

class TestAccountShare : public QObject
{
    Q_OBJECT

private slots:
    void rememberedLoginAgesByDays_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QVariantMap>("expected");
        // The whole form of a record: name, password and the day it was saved as yyyyMMdd.
        const QString saved = QStringLiteral("ann") + kSeparator + QStringLiteral("pw") + kSeparator
                              + QStringLiteral("20240101");
        const auto full = [](const char *fresh) {
            return QVariantMap{{QStringLiteral("name"), QStringLiteral("ann")},
                               {QStringLiteral("pwd"), QStringLiteral("pw")},
                               {QStringLiteral("bTime"), QString::fromLatin1(fresh)}};
        };
        // A record that cannot be used yields only the "n" mark, without name or pwd keys. No
        // record at all yields an empty map instead, so a reader can tell the two apart.
        const QVariantMap expired{{QStringLiteral("bTime"), QStringLiteral("n")}};
        // The limit day itself still counts: 1 January plus 30 days is 31 January, which is fresh,
        // while 1 February is 31 days on and is not.
        QTest::newRow("last day") << saved << 30 << QDate(2024, 1, 31) << full("y");
        QTest::newRow("a day late") << saved << 30 << QDate(2024, 2, 1) << full("n");
        QTest::newRow("saved today") << saved << 0 << QDate(2024, 1, 1) << full("y");
        // From 1 January 2024 to 20 December 2026 is 1084 days, far inside a limit of 36100.
        QTest::newRow("the instance's check") << saved << 36100 << QDate(2026, 12, 20) << full("y");
        QTest::newRow("no record") << QString() << 30 << QDate(2024, 1, 2) << QVariantMap();
        QTest::newRow("no password") << QStringLiteral("ann") + kSeparator + kSeparator + QStringLiteral("20240101")
                                     << 30 << QDate(2024, 1, 2) << expired;
        QTest::newRow("no name") << kSeparator + QStringLiteral("pw") + kSeparator + QStringLiteral("20240101") << 30
                                 << QDate(2024, 1, 2) << expired;
        // With no separator the whole text serves as both name and password, and as no date can be
        // read from it the result is marked "n".
        QTest::newRow("no separators")
            << QStringLiteral("plain") << 30 << QDate(2024, 1, 2)
            << QVariantMap{{QStringLiteral("name"), QStringLiteral("plain")},
                           {QStringLiteral("pwd"), QStringLiteral("plain")},
                           {QStringLiteral("bTime"), QStringLiteral("n")}};
        // The date must be eight digits without dashes. An unreadable one ages the record but
        // keeps its name and password, unlike an empty field, which drops both.
        QTest::newRow("date unreadable") << QStringLiteral("ann") + kSeparator + QStringLiteral("pw") + kSeparator
                                                + QStringLiteral("2024-01-01")
                                         << 30 << QDate(2024, 1, 2) << full("n");
    }
    void rememberedLoginAgesByDays()
    {
        QFETCH(QString, record);
        QFETCH(int, day);
        QFETCH(QDate, today);
        QFETCH(QVariantMap, expected);
        // The day is passed in rather than taken from the clock, so the rows give the same result
        // whenever they are run.
        QCOMPARE(CAccountShareController::readRememberedLogin(record, day, today), expected);
    }

    void rememberedLoginKeepsThePasswordOutOfTheFile()
    {
        WebFixture f;
        FakeHost host;
        CAccountShareController account(&host);
        {
            // Lives in its own block because its destructor has to run before the refusing vault
            // is installed below; run later, it would undo that one.
            MemoryVault vault;
            QCOMPARE(account.saveUserPassword(QStringLiteral("ann"), QStringLiteral("s3cret-pw")), 0);
            QCOMPARE(vault.kept, QStringLiteral("s3cret-pw"));
            QFile file(host.dataPath() + QStringLiteral("zoapinfo.bin"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Searches the raw bytes for part of the password, so even a fragment in plain text
            // fails. The read below must then join the name from the file with the password from
            // the vault.
            QVERIFY(!file.readAll().contains("s3cret"));
            const QVariantMap read = account.getUserNamePassword(30);
            QCOMPARE(read.value(QStringLiteral("name")).toString(), QStringLiteral("ann"));
            QCOMPARE(read.value(QStringLiteral("pwd")).toString(), QStringLiteral("s3cret-pw"));
            QCOMPARE(read.value(QStringLiteral("bTime")).toString(), QStringLiteral("y"));
            // Two empty texts empty the record: it reads as expired.
            QCOMPARE(account.saveUserPassword(QString(), QString()), 0);
            QCOMPARE(account.getUserNamePassword(30),
                     (QVariantMap{{QStringLiteral("bTime"), QStringLiteral("n")}}));
        }
        // Without a keyring no password is remembered at all.
        CLocalFileCrypt::setPasswordVault({[](const QString &) { return false; }, [] { return QString(); }});
        // Saving still answers 0 when the vault refuses, so a caller cannot learn from the result
        // that nothing was kept. The read shows it: the name is gone too, not only the password.
        QCOMPARE(account.saveUserPassword(QStringLiteral("ann"), QStringLiteral("pw")), 0);
        QCOMPARE(account.getUserNamePassword(30), (QVariantMap{{QStringLiteral("bTime"), QStringLiteral("n")}}));
        // The vault is shared by the whole process, so it is put back for the tests that follow.
        CLocalFileCrypt::setPasswordVault({});
    }

    void messagesKeepTheTenNewestOfOneUser_data()
    {
        // Each row merges its lists one after another into a single model and gives the ids left,
        // top first.
        QTest::addColumn<QList<QJsonArray>>("lists");
        QTest::addColumn<QList<int>>("expected");
        // Eleven messages exceed the limit by one, so the lowest id, 1, falls off the end.
        QTest::newRow("eleven new") << QList<QJsonArray>{messages(7, 11, 1)} << range(11, 2);
        QTest::newRow("same list twice") << QList<QJsonArray>{messages(7, 3, 1), messages(7, 3, 1)} << range(3, 1);
        // Ids 3 and 2 come in both lists and must appear once: 3 to 1 merged with 5 to 2 gives 5
        // to 1.
        QTest::newRow("newer ones on top")
            << QList<QJsonArray>{messages(7, 3, 1), messages(7, 5, 2)} << range(5, 1);
        // The back end may answer more than the ten kept: the older ones stay out
        // rather than coming back on top at every poll.
        QTest::newRow("twelve sent twice") << QList<QJsonArray>{messages(7, 12, 1), messages(7, 12, 1)} << range(12, 3);
        QTest::newRow("older ones below")
            << QList<QJsonArray>{messages(7, 5, 4), messages(7, 3, 1)} << range(5, 1);
        // Ids 4 and 3 arrive after 5 and 2 and belong between them, so merging has to place by id;
        // adding at the top or the bottom would break the order.
        QTest::newRow("a late one in its place")
            << QList<QJsonArray>{QJsonArray{QJsonObject::fromVariantMap(message(7, 5)),
                                            QJsonObject::fromVariantMap(message(7, 2))},
                                 messages(7, 4, 3)}
            << QList<int>{5, 4, 3, 2};
        // Messages of two users never mix: the list for user 8 replaces what user 7 had, even
        // though the total of five would fit within ten.
        QTest::newRow("another user clears")
            << QList<QJsonArray>{messages(7, 3, 1), messages(8, 12, 11)} << range(12, 11);
        QTest::newRow("an empty list clears") << QList<QJsonArray>{messages(7, 3, 1), QJsonArray()} << QList<int>();
        QTest::newRow("ids repeated in one list")
            << QList<QJsonArray>{QJsonArray{QJsonObject::fromVariantMap(message(7, 2)),
                                            QJsonObject::fromVariantMap(message(7, 2)),
                                            QJsonObject::fromVariantMap(message(7, 1))}}
            << range(2, 1);
    }
    void messagesKeepTheTenNewestOfOneUser()
    {
        QFETCH(QList<QJsonArray>, lists);
        QFETCH(QList<int>, expected);
        CObjectListModel model;
        // The roles are set before the first merge, since the test reads ids and titles back by
        // role name.
        model.initRoles(QStringLiteral("id,messageid,status,createtime,viewtime,title,describtion,type,url,icon,ip,event,memo"));
        for (const QJsonArray &list : lists)
            CAccountShareController::mergeUserMessages(model, list);
        QCOMPARE(ids(model), expected);
        // An empty model has no row 0, so the title is checked only when ids are expected.
        if (!expected.isEmpty())
            QCOMPARE(model.get(0).value(QStringLiteral("title")).toString(), QStringLiteral("m%1").arg(expected.first()));
    }

    void shareLinkUploadsByKindAndRemovesOnlyItsCopies_data()
    {
        // For a converted file, uploaded holds the format and size of the PNG that must arrive;
        // "same" asks for the file's own bytes. The stays column tells whether the file outlives
        // the upload.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("uploaded"); // "same" or what identify reads
        QTest::addColumn<bool>("stays");
        QTest::newRow("own JPEG") << QStringLiteral("own/photo.jpg") << QStringLiteral("same") << true;
        QTest::newRow("TIFF") << QStringLiteral("own/scan.tif") << QStringLiteral("PNG 40x30") << true;
        QTest::newRow("EPS") << QStringLiteral("own/art.eps") << QStringLiteral("PNG 12x8") << true;
        QTest::newRow("old native document") << QStringLiteral("own/doc.qvd") << QStringLiteral("PNG 64x48") << true;
        QTest::newRow("camera RAW") << QStringLiteral("own/raw.NEF") << QStringLiteral("PNG 40x30") << true;
        // The one row whose file must be gone afterwards: it lies in tmp/share, the folder for the
        // page's own temporary pictures.
        QTest::newRow("the page's share picture") << QStringLiteral("tmp/share/share.png") << QStringLiteral("same")
                                                  << false;
        // The path begins with tmp/ but resolves to own/kept.png. Deciding by the text of the path
        // would delete a file of the user, so the real location has to count.
        QTest::newRow("a way out of tmp") << QStringLiteral("tmp/../own/kept.png") << QStringLiteral("same") << true;
    }
    void shareLinkUploadsByKindAndRemovesOnlyItsCopies()
    {
        QFETCH(QString, name);
        QFETCH(QString, uploaded);
        QFETCH(bool, stays);
        WebFixture f;
        f.store->store()->setTempToken(QStringLiteral("tmp-token"));
        f.server.answer(kShare, FakeAnswer::envelope(0, QStringLiteral("https://127.0.0.1/s/1")));
        FakeHost host;
        host.eps = picture(12, 8);
        CAccountShareController account(&host);
        // Creates tmp/share, which the share picture row needs before it can save its file, and
        // which also makes the path through tmp/.. resolvable.
        account.checkShareDir();
        QVERIFY(QFileInfo(host.dataPath() + QStringLiteral("tmp/share")).isDir());
        QDir().mkpath(host.dataPath() + QStringLiteral("own"));

        const QString path = host.dataPath() + name;
        const QString suffix = QFileInfo(name).suffix().toLower();
        if (suffix == "qvd") {
            const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
            if (zip.isEmpty())
                QSKIP("zip makes the document");
            QVERIFY(picture(64, 48).save(host.dataPath() + QStringLiteral("own/preview_01.jpg"), "JPEG"));
            QProcess process;
            process.setWorkingDirectory(host.dataPath() + QStringLiteral("own"));
            process.start(zip, {QStringLiteral("-q"), QStringLiteral("doc.qvd"), QStringLiteral("preview_01.jpg")});
            QVERIFY(process.waitForFinished(30000) && process.exitCode() == 0);
            // Removed so that the archive is the only place left where the preview can be found.
            QFile::remove(host.dataPath() + QStringLiteral("own/preview_01.jpg"));
        } else if (suffix == "tif") {
            QVERIFY(picture(40, 30).save(path, "TIFF"));
        } else if (suffix == "nef") {
            // A RAW file the image readers take as what it holds.
            QVERIFY(picture(40, 30).save(path, "PNG"));
        } else if (suffix == "eps") {
            QFile eps(path);
            QVERIFY(eps.open(QIODevice::WriteOnly));
            // Only a header with nothing to draw. The 12 x 8 picture comes from the host, and the
            // bounding box merely agrees with it.
            eps.write("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 12 8\n");
        } else {
            QVERIFY(picture(40, 30).save(path, suffix == "jpg" ? "JPEG" : "PNG"));
        }
        QFile original(path);
        QVERIFY(original.open(QIODevice::ReadOnly));
        // Read before the upload, because in the share picture row the file no longer exists once
        // the upload is done.
        const QByteArray bytes = original.readAll();
        original.close();

        QSignalSpy relayed(&account, &CAccountShareController::httpPostEnd);
        // True only means that the upload has started; the outcome arrives later through
        // httpPostEnd, which names the command it belongs to.
        QVERIFY(account.createShareLink(path, 2));
        QTRY_COMPARE(relayed.size(), 1);
        QCOMPARE(relayed.first().first().toString(), QStringLiteral("createShareLink"));
        const FakeRequest sent = f.server.requestsFor(kShare).value(0);
        const vmctest::FakePart *file = sent.part("imageFile");
        // Stops here if the part is missing, since the comparisons below read through the pointer.
        QVERIFY(file);
        if (uploaded == QLatin1String("same"))
            QCOMPARE(file->body, bytes);
        else
            QCOMPARE(identify(file->body), uploaded);
        QCOMPARE(sent.part("period")->body, QByteArray("2"));
        QCOMPARE(QFileInfo::exists(path), stays);
        // Nothing of the conversion is left in the shared temporary folder.
        QCOMPARE(QDir(host.dataPath() + QStringLiteral("tmp")).entryList(QDir::Files), QStringList());
        QCOMPARE(QDir(host.dataPath() + QStringLiteral("tmp/share")).entryList(QDir::Files), QStringList());
    }

    void uploadsAnswerFalseWithoutAClient()
    {
        WebFixture f;
        f.store->store()->setTempToken(QStringLiteral("tmp-token"));
        FakeHost host;
        CAccountShareController account(&host);
        const QString missing = host.dataPath() + QStringLiteral("missing.png");
        // A file that cannot be read is never sent.
        QVERIFY(!account.createShareLink(missing, 0));
        QVERIFY(!account.uploadToAlbum(missing, QStringLiteral("t"), 1));
        // Gives a request that was wrongly queued the chance to go out, so the empty list is not
        // just a matter of looking too early.
        QCoreApplication::processEvents();
        QVERIFY(f.server.requests().isEmpty());
        host.batch = QStringList{QStringLiteral("/a.png"), QStringLiteral("/b.png")};
        // The last entry of the batch is taken, not the first, and an empty batch gives an empty
        // string.
        QCOMPARE(account.doPageMoreImageGetfileOne(), QStringLiteral("/b.png"));
        host.batch.clear();
        QCOMPARE(account.doPageMoreImageGetfileOne(), QString());
    }

    void cloudPrintFileIsThePageOverWhite_data()
    {
        // Both the document and a rendered page are needed; if either is missing the controller
        // returns an empty path.
        QTest::addColumn<bool>("document");
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("written");
        QTest::newRow("page") << true << true << true;
        QTest::newRow("no document") << false << true << false;
        QTest::newRow("no page") << true << false << false;
    }
    void cloudPrintFileIsThePageOverWhite()
    {
        QFETCH(bool, document);
        QFETCH(bool, page);
        QFETCH(bool, written);
        FakeHost host;
        host.document = document;
        if (page)
            host.page = picture(50, 20);
        CAccountShareController account(&host);
        const QString path = account.createCloudPrintFile();
        QCOMPARE(!path.isEmpty(), written);
        if (!written)
            return;
        // The file name is a time stamp of eight digits, an underscore and six digits. The folder
        // is escaped because a temporary path may hold characters, such as a dot, that mean
        // something else in a pattern.
        QVERIFY(QRegularExpression(QStringLiteral("^%1tmp/cloudPrint/\\d{8}_\\d{6}\\.png$")
                                       .arg(QRegularExpression::escape(host.dataPath())))
                    .match(path)
                    .hasMatch());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(identify(file.readAll()), QStringLiteral("PNG 50x20"));
    }

    void socialLoginOnlyFromTheOpenPageWithAConfirmedToken_data()
    {
        // A login needs all three: a source that belongs to the open dialog, a JSON text whose
        // token is a string, and a back end that confirms the token. The rows other than the first
        // two each break one of them.
        QTest::addColumn<QString>("from"); // "view", "dialog", "stranger"
        QTest::addColumn<QString>("text");
        QTest::addColumn<FakeAnswer>("userInfo");
        QTest::addColumn<bool>("loggedIn");
        const QString good = QStringLiteral("{\"token\":\"T-1\",\"nickName\":\"ann\"}");
        // The nickname differs in case from the page's "ann", so the test can tell which of the
        // two ends up as the user name.
        const FakeAnswer confirmed =
            FakeAnswer::envelope(0, QJsonObject{{QStringLiteral("account"), QStringLiteral("ann@example")},
                                                {QStringLiteral("nickName"), QStringLiteral("Ann")}});
        QTest::newRow("confirmed") << "view" << good << confirmed << true;
        QTest::newRow("from the dialog itself") << "dialog" << good << confirmed << true;
        QTest::newRow("another window's page") << "stranger" << good << confirmed << false;
        // The text and source are as good as in the confirmed row, so only the back end's refusal,
        // code 12, keeps the user logged out.
        QTest::newRow("refused by the back end")
            << "view" << good << FakeAnswer::envelope(12, QJsonValue(), QStringLiteral("token has expired")) << false;
        QTest::newRow("not JSON") << "view" << QStringLiteral("this is not JSON at all") << confirmed << false;
        QTest::newRow("no token") << "view" << QStringLiteral("{\"nickName\":\"ann\"}") << confirmed << false;
        QTest::newRow("token not a string") << "view" << QStringLiteral("{\"token\":12345678}") << confirmed << false;
        QTest::newRow("ten characters") << "view" << QStringLiteral("{\"token\":1}") << confirmed << false;
    }
    void socialLoginOnlyFromTheOpenPageWithAConfirmedToken()
    {
        QFETCH(QString, from);
        QFETCH(QString, text);
        QFETCH(FakeAnswer, userInfo);
        QFETCH(bool, loggedIn);
        WebFixture f;
        f.server.answer(kUserInfo, userInfo);
        f.server.answer(kLoginRecord, FakeAnswer::envelope(0));
        FakeHost host;
        CAccountShareController account(&host);
        CKVAppSetting *setting = f.store->store();
        QSignalSpy login(setting, &CKVAppSetting::afterUserLogin);
        QWidget stranger;
        bool ranInside = false;
        // Queued before showWeChatLogin because that call runs its own event loop and returns only
        // once the dialog has closed; whatever has to happen while the page is open must run from
        // inside that loop.
        QTimer::singleShot(0, &account, [&] {
            ranInside = true;
            QWidget *dialog = account.socialLoginDialog();
            QVERIFY(dialog && dialog->isVisible());
            const QObject *source = from == "view" ? host.view : from == "dialog" ? dialog : &stranger;
            account.onWeChartLogin(text, source);
            if (loggedIn) {
                // The login closes the page.
                QTRY_VERIFY(!dialog->isVisible());
            } else {
                // The back end is asked once for the refused token and not at all when the text or
                // the source is already ruled out: for "stranger" the good token must not even be
                // sent.
                QTRY_COMPARE(f.server.requestsFor(kUserInfo).size(), text.contains("T-1") && from != "stranger" ? 1 : 0);
                QCoreApplication::processEvents();
                // Without a login nothing else closes the dialog, and showWeChatLogin would not
                // return.
                dialog->close();
            }
        });
        account.showWeChatLogin();
        // Shows that the timer ran while the call was blocking; otherwise none of the checks in
        // the lambda would have taken place.
        QVERIFY(ranInside);
        QVERIFY(host.socialUrl.contains(QStringLiteral("/connect/qrconnect?appid=")));
        QVERIFY(host.socialUrl.contains(QStringLiteral("&response_type=code&scope=snsapi_login&state=STATE")));
        QCOMPARE(login.size(), loggedIn ? 1 : 0);
        QCOMPARE(setting->getUserLogon(), loggedIn);
        if (loggedIn) {
            QCOMPARE(setting->getUserToken(), QStringLiteral("T-1"));
            QCOMPARE(f.server.requestsFor(kUserInfo).value(0).queryValue(QStringLiteral("token")), QStringLiteral("T-1"));
            // "Ann" comes from the back end's answer, not from the "ann" in the page's text.
            QCOMPARE(setting->getUserName(), QStringLiteral("Ann"));
            // The login record is sent in the background after the login, so it may reach the
            // server a little later.
            QTRY_COMPARE(f.server.requestsFor(kLoginRecord).size(), 1);
        }
        // The handle went with the dialog: a late answer logs nobody in.
        QVERIFY(!account.socialLoginDialog());
        account.onWeChartLogin(QStringLiteral("{\"token\":\"T-2\",\"nickName\":\"bob\"}"), host.view);
        QCoreApplication::processEvents();
        // The count is the same as before the late text: 1 where T-1 had been sent, otherwise 0.
        // T-2 therefore never reached the back end.
        QCOMPARE(f.server.requestsFor(kUserInfo).size(), loggedIn ? 1 : (text.contains("T-1") && from != "stranger" ? 1 : 0));
    }

    void socialLoginAddressEncodesTheRedirectWhole()
    {
        // The base address and the path behind it are encoded as one value: a colon becomes %3A, a
        // slash %2F and the space %20. Left as they are, characters of the redirect could be read
        // as part of the outer address.
        const QString url = CAccountShareController::socialLoginUrl(
            QStringLiteral("https://open.example"), QStringLiteral("id1"), QStringLiteral("https://127.0.0.1:9/b e"));
        QCOMPARE(url, QStringLiteral("https://open.example/connect/qrconnect?appid=id1&redirect_uri="
                                     "https%3A%2F%2F127.0.0.1%3A9%2Fb%20e%2Fapi%2Fv1%2Fapp%2Fvelmoracode%2Fwxlogin"
                                     "&response_type=code&scope=snsapi_login&state=STATE"));
    }
};

VMC_TEST_CLASS(TestAccountShare)

} // namespace accountsharetest

#include "tst_accountshare.moc"
