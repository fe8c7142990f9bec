// A user settings file that cannot be read at start is never replaced by the
// defaults at exit, and damaged content is kept beside it before it is.

#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/KVAppSettingFile.h"

#include <sys/stat.h>
#include <unistd.h>

using settingtest::StoreFixture;

namespace {

// ShowRuler=n and UndoLimit=7 differ from the defaults y and 50, so a test can tell whether the
// file was read.
const QByteArray kUserSettings("[KVSetting]\nShowRuler=n\nUndoLimit=7\nUserToken=tok-123\n");

enum class Kind { Folder, Fifo, TooLarge, NoPermission };

// Puts something unreadable where the user file belongs; answers false when it
// cannot be made here (no permission check for root).
bool plant(const StoreFixture &env, Kind kind)
{
    const QByteArray path = QFile::encodeName(env.userFile());
    // mkfifo creates no parent folders, so the data folder has to be there first.
    QDir().mkpath(env.dataDir());
    switch (kind) {
    case Kind::Folder:
        return QDir().mkpath(env.userFile() + QStringLiteral("/inside"));
    case Kind::Fifo:
        // Opening a FIFO for reading normally waits for a writer, and there is none here.
        return ::mkfifo(path.constData(), 0600) == 0;
    case Kind::TooLarge: {
        env.writeUserFile(kUserSettings);
        // truncate lengthens the file with zero bytes to one byte over the limit; the settings at
        // its start stay.
        return ::truncate(path.constData(), kvsetting::kMaxIniFileSize + 1) == 0;
    }
    case Kind::NoPermission:
        env.writeUserFile(kUserSettings);
        return ::geteuid() != 0 && ::chmod(path.constData(), 0) == 0;
    }
    return false;
}

QByteArray utf16(const QString &text)
{
    // size() counts 16-bit units, hence the factor 2. The bytes are copied, in the machine's own
    // byte order.
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

struct stat statOf(const QString &path)
{
    // Starts as all zeros, which is what the caller gets if lstat fails. lstat does not follow a
    // link, so it describes the path itself.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

} // namespace

// addColumn needs Kind as a metatype, and the macro has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(Kind)

class TestSettingDamage : public QObject
{
    Q_OBJECT

private slots:
    void unreadableFileIsLeftAlone_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("folder") << Kind::Folder;
        QTest::newRow("fifo") << Kind::Fifo;
        QTest::newRow("too large") << Kind::TooLarge;
        QTest::newRow("mode 000") << Kind::NoPermission;
    }

    void unreadableFileIsLeftAlone()
    {
        QFETCH(Kind, kind);
        StoreFixture env;
        if (!plant(env, kind))
            QSKIP("this fixture cannot be made by this user");
        const struct stat before = statOf(env.userFile());

        // With a FIFO the store's construction returning at all is the check.
        CKVAppSetting *store = env.store();
        QVERIFY(store->isUserFileLocked());
        QCOMPARE(store->getShowRuler(), QStringLiteral("y"));
        QCOMPARE(store->value(QStringLiteral("KVSetting/ShowRuler"), QStringLiteral("none")).toString(),
                 QStringLiteral("none"));
        // The changes give the store something to save; saving must still be refused.
        store->setShowRuler(QStringLiteral("n"));
        store->setValue(QStringLiteral("KVSetting/Extra"), 1);
        QVERIFY(!store->saveSetting());
        CKVAppSetting::ReleaseInstance(); // saves at exit

        const struct stat after = statOf(env.userFile());
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_size, before.st_size);
        // The same inode rules out a new file put in place under the old name.
        QCOMPARE(after.st_ino, before.st_ino);
        if (kind == Kind::NoPermission) {
            ::chmod(QFile::encodeName(env.userFile()).constData(), 0600);
            QCOMPARE(env.userBytes(), kUserSettings);
        }
        QVERIFY(!QFileInfo::exists(env.userFile() + QStringLiteral(".bad")));
        QVERIFY(env.logText().contains(QStringLiteral("settings are not saved this time")));
    }

    void garbageIsKeptAsBadCopy_data()
    {
        QTest::addColumn<QByteArray>("garbage");
        QTest::addColumn<QString>("logged");
        // The length is given because the bytes contain zeros: 10 + 12 + 12 = 34. The literal is
        // split after \x7f, or the E of ELF would be read as another hex digit.
        QTest::newRow("binary") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0[KVSetting]\nUndoLimit=9\n", 34)
                                << "binary data";
        QTest::newRow("utf-16") << utf16(QStringLiteral("\uFEFF[KVSetting]\r\nUndoLimit=9\r\n")) << "binary data";
        // In UTF-8 the byte b5 can only continue a character, so on its own it is invalid.
        QTest::newRow("latin-1") << QByteArray("[KVSetting]\nRulerUnit=\xb5m\nUndoLimit=9\n") << "not UTF-8";
    }

    void garbageIsKeptAsBadCopy()
    {
        QFETCH(QByteArray, garbage);
        QFETCH(QString, logged);
        StoreFixture env;
        env.writeUserFile(garbage);
        CKVAppSetting *store = env.store();
        QVERIFY(!store->isUserFileLocked());
        QCOMPARE(store->getUndoLimit(), 50);
        QVERIFY2(env.logText().contains(logged), qPrintable(env.logText()));
        QVERIFY(env.logText().contains(QStringLiteral(".bad")));
        QFile kept(env.userFile() + QStringLiteral(".bad"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), garbage);
        // The mask drops the file type bits. The copy may hold a token, so its owner alone gets
        // access.
        QCOMPARE(int(statOf(kept.fileName()).st_mode & 0777), 0600);

        // 12 differs from both the 9 in the garbage and the default 50, so finding it in the file
        // proves this save.
        store->setUndoLimit(12);
        CKVAppSetting::ReleaseInstance();
        // A fresh, readable file: nothing of the garbage merged into it.
        QCOMPARE(kvsetting::checkIniFile(env.userFile()).state, kvsetting::IniFileCheck::Sound);
        QCOMPARE(env.userValue(QStringLiteral("KVSetting/UndoLimit")).toInt(), 12);
        QVERIFY(!env.userBytes().contains("ELF"));
    }

    void damagedFileWithoutCopyIsLeftAlone()
    {
        StoreFixture env;
        const QByteArray garbage("\0\0\0\x01[KVSetting]\n", 16);
        env.writeUserFile(garbage);
        // Something in the way of the copy that cannot be removed.
        QVERIFY(QDir().mkpath(env.userFile() + QStringLiteral(".bad/x")));
        CKVAppSetting *store = env.store();
        // Without a copy, saving would lose the damaged content, so here the file is locked,
        // unlike in the test above.
        QVERIFY(store->isUserFileLocked());
        CKVAppSetting::ReleaseInstance();
        QCOMPARE(env.userBytes(), garbage);
        QVERIFY(env.logText().contains(QStringLiteral("cannot be copied")));
    }
};

VMC_TEST_CLASS(TestSettingDamage)
#include "tst_settingdamage.moc"
