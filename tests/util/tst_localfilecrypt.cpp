/*
 * Exercises the byte cipher by itself and then the data and account files built on it. Ciphertexts
 * start with a version byte and a flags byte, followed by a chained body of one leading byte, a
 * checksum or digest, and the payload; some tests assemble that by hand to reach cases encrypt()
 * does not produce. The file tests write to temporary folders, and the password goes through a
 * vault made of two lambdas. Keys and vault are shared settings, so they are set up before use and
 * the vault is reset after each test.
 */
#include "TestMain.h"
#include "TestFixtures.h"
#include "tst_settingfixture.h"

#include "util/ByteCipher.h"
#include "util/LocalFileCrypt.h"

#include <QCryptographicHash>
#include <QDate>
#include <QtTest>

namespace {

// An arbitrary key whose eight bytes all differ, so a wrong byte order would show in the handmade
// ciphertexts.
const quint64 kKey = Q_UINT64_C(0x0123456789abcdef);

// Chains bytes as the cipher does, for ciphertexts made by hand.
QByteArray chained(QByteArray bytes, quint64 key)
{
    char previous = 0;
    for (int i = 0; i < bytes.size(); ++i) {
        // Each byte is combined with a key byte, lowest first and repeating after eight, and with
        // the ciphertext byte before it. A first byte 0x5a with this key gives 0x5a ^ 0xef = 0xb5;
        // the second is then combined with 0xcd and 0xb5.
        bytes[i] = char(bytes.at(i) ^ char((key >> (8 * (i % 8))) & 0xFF) ^ previous);
        previous = bytes.at(i);
    }
    return bytes;
}

} // namespace

class TestLocalFileCrypt : public QObject
{
    Q_OBJECT

private slots:
    // The vault is static and would otherwise carry its lambdas into the next test.
    void cleanup() { CLocalFileCrypt::setPasswordVault({}); }

    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<int>("flags");
        // The flags column expects 0x02 for a checksum and 0x01 added when the payload is
        // compressed. Text too short to gain from compression is stored as it is.
        QTest::newRow("short, stored") << QByteArray("abc") << 0x02;
        QTest::newRow("repetitive, compressed") << QByteArray(4000, 'x') << 0x03;
        QTest::newRow("utf-8") << QString::fromUtf8("画笔 Pinsel ✓").toUtf8() << 0x02;
        QTest::newRow("empty") << QByteArray() << 0x02;
    }

    void roundTrip()
    {
        QFETCH(QByteArray, plain);
        QFETCH(int, flags);
        CByteCipher cipher;
        cipher.setKey(kKey);
        const QByteArray sealed = cipher.encrypt(plain);
        QCOMPARE(sealed.at(0), char(0x03));
        QCOMPARE(int(quint8(sealed.at(1))), flags);
        QCOMPARE(cipher.decrypt(sealed), plain);
        // Every byte array contains the empty one, so this check would fail for the empty row.
        if (!plain.isEmpty())
            QVERIFY(!sealed.contains(plain));
    }

    // The random first byte changes every byte after it.
    void sameTextGivesDifferentCiphertexts()
    {
        CByteCipher cipher;
        cipher.setKey(kKey);
        const QByteArray text("the same text");
        QSet<QByteArray> seen;
        // A single random byte may repeat, so the test asks only for two different results among
        // sixteen, not for sixteen different ones.
        for (int i = 0; i < 16; ++i) {
            const QByteArray sealed = cipher.encrypt(text);
            QCOMPARE(cipher.decrypt(sealed), text);
            seen.insert(sealed);
        }
        QVERIFY(seen.size() > 1);
    }

    void damagedCiphertextGivesNothing_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("other key") << 0;
        QTest::newRow("truncated") << 1;
        QTest::newRow("altered") << 2;
        QTest::newRow("two bytes") << 3;
        QTest::newRow("only the header") << 4;
    }

    void damagedCiphertextGivesNothing()
    {
        QFETCH(int, damage);
        CByteCipher cipher;
        cipher.setKey(kKey);
        QByteArray sealed = cipher.encrypt(QByteArray("a list of materials, kept away from plain view"));
        CByteCipher reader;
        reader.setKey(kKey);
        switch (damage) {
        case 0:
            // The reader gets another key than the one used to encrypt; in the other cases it has
            // the right key and the bytes are damaged.
            reader.setKey(CLocalFileCrypt::defaultDataFileKey());
            break;
        case 1:
            sealed.chop(5);
            break;
        case 2:
            // Flipping one bit alters the plain byte at that place and, through the chaining, the
            // one after it, which the check over the payload has to notice.
            sealed[sealed.size() / 2] = char(sealed.at(sealed.size() / 2) ^ 0x10);
            break;
        case 3:
            sealed = sealed.left(2);
            break;
        default:
            // Four bytes are the version, the flags, the leading byte and just one of the two
            // checksum bytes.
            sealed = sealed.left(4);
            break;
        }
        QVERIFY(reader.decrypt(sealed).isEmpty());
    }

    void warnings()
    {
        CByteCipher keyless;
        // The expected warning has to be announced before the call that prints it, and the test
        // fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, "No key set.");
        QVERIFY(keyless.encrypt("x").isEmpty());
        QTest::ignoreMessage(QtWarningMsg, "No key set.");
        QVERIFY(keyless.decrypt("xyz").isEmpty());
        CByteCipher cipher;
        cipher.setKey(kKey);
        // The first byte is 'p' and not the version 0x03, so the text is turned away before any
        // key matters.
        QTest::ignoreMessage(QtWarningMsg, "Invalid version or not a cyphertext.");
        QVERIFY(cipher.decrypt("plain text").isEmpty());
    }

    // Files enciphered elsewhere with a SHA-1 digest are read too.
    void digestFlagIsAccepted()
    {
        const QByteArray payload("digest protected");
        // The body is one leading byte, the 20 digest bytes and the payload of 16. The flag 0x04
        // in the header announces the digest in place of the two-byte checksum.
        QByteArray body = QByteArray(1, '\x5a') + QCryptographicHash::hash(payload, QCryptographicHash::Sha1) + payload;
        const QByteArray sealed = QByteArray("\x03\x04", 2) + chained(body, kKey);
        CByteCipher cipher;
        cipher.setKey(kKey);
        QCOMPARE(cipher.decrypt(sealed), payload);
        QByteArray altered = sealed;
        // The last ciphertext byte affects only the last plain byte, so 'd' becomes 'e' and the
        // digest no longer matches.
        altered[altered.size() - 1] = char(altered.at(altered.size() - 1) ^ 1);
        QVERIFY(cipher.decrypt(altered).isEmpty());
    }

    // A compressed payload that claims an enormous size is refused, not allocated.
    void oversizedClaimIsRefused()
    {
        QByteArray payload = qCompress(QByteArray(100, 'a'), 9);
        // The first payload byte is the top of qCompress's big-endian length: 0x00000064, or 100,
        // becomes 0x7f000064, a claim of almost 2 GiB.
        payload[0] = char(0x7f);
        // The sum is taken after the change, so it matches and the refusal must come from the
        // claimed size. It is stored high byte first.
        const quint16 sum = qChecksum(payload.constData(), uint(payload.size()), Qt::ChecksumIso3309);
        QByteArray body = QByteArray(1, '\x01') + char(sum >> 8) + char(sum & 0xFF) + payload;
        const QByteArray sealed = QByteArray("\x03\x03", 2) + chained(body, kKey);
        CByteCipher cipher;
        cipher.setKey(kKey);
        QVERIFY(cipher.decrypt(sealed).isEmpty());
    }

    void dataFileRoundTrip()
    {
        vmctest::TempFolder temp;
        CLocalFileCrypt crypt;
        const QString path = temp.file(QStringLiteral("class_v2.dat"));
        const QString text = QString::fromUtf8("{\"list\":[\"动物\",\"plants\"]}");
        QVERIFY(crypt.writeEncryptedFile(path, text));
        QCOMPARE(crypt.readEncryptedFile(path), text);
        QVERIFY(!vmctest::readBytes(path).contains("plants"));
        // Missing folders are not created; the write reports failure instead.
        QVERIFY(!crypt.writeEncryptedFile(temp.file(QStringLiteral("no/such/folder/x.dat")), text));
        QCOMPARE(crypt.readEncryptedFile(temp.file(QStringLiteral("missing.dat"))), QString());
        // Enciphered with the account key: not a data file.
        CByteCipher other;
        // A file enciphered with a different key reads as an empty string, the same answer as for
        // a missing file.
        other.setKey(CLocalFileCrypt::defaultAccountFileKey());
        temp.write(QStringLiteral("other.dat"), other.encrypt(text.toUtf8()));
        QCOMPARE(crypt.readEncryptedFile(temp.file(QStringLiteral("other.dat"))), QString());
    }

    // The keys come from setting.ini; without them the built-in values hold.
    void keysComeFromTheInstallation()
    {
        {
            // The inner scope ends this fixture before the second one is built with other
            // settings.
            settingtest::StoreFixture fixture;
            fixture.store();
            CLocalFileCrypt crypt;
            QCOMPARE(crypt.dataFileKey(), Q_UINT64_C(0x3d71e09c5b2a46f8));
            QCOMPARE(crypt.accountFileKey(), Q_UINT64_C(0x5c09f1d6a7b3e248));
        }
        // Each key falls back by itself: the valid hexadecimal value is used, while "bogus" leaves
        // the account key at its built-in value.
        settingtest::StoreFixture fixture(settingtest::standardIni().replace(
            "LanguageIndex=1\n", "LanguageIndex=1\nDataFileKey=0x1122334455667788\nAccountFileKey=bogus\n"));
        fixture.store();
        CLocalFileCrypt crypt;
        QCOMPARE(crypt.dataFileKey(), Q_UINT64_C(0x1122334455667788));
        QCOMPARE(crypt.accountFileKey(), CLocalFileCrypt::defaultAccountFileKey());
    }

    void accountKeepsThePasswordOnlyInTheVault_data()
    {
        QTest::addColumn<bool>("vaultWorks");
        QTest::addColumn<QString>("name");
        QTest::newRow("keyring") << true << QStringLiteral("pupil");
        QTest::newRow("no keyring") << false << QStringLiteral("pupil");
        QTest::newRow("non-ascii name") << true << QString::fromUtf8("小明 Müller");
    }

    void accountKeepsThePasswordOnlyInTheVault()
    {
        QFETCH(bool, vaultWorks);
        QFETCH(QString, name);
        // Both lambdas share ownership of the string, since the static vault holds them beyond
        // this function until cleanup() runs.
        auto kept = std::make_shared<QString>();
        CLocalFileCrypt::setPasswordVault({[kept, vaultWorks](const QString &password) {
                                               if (vaultWorks)
                                                   *kept = password;
                                               return vaultWorks;
                                           },
                                           [kept] { return *kept; }});
        vmctest::TempFolder temp;
        // The account functions put the file name straight after the folder, so the path has to
        // end with a slash.
        const QString folder = temp.path() + QLatin1Char('/');
        CLocalFileCrypt crypt;
        // The password contains 0x16, the character that also separates the fields. The literal is
        // split because "c" is a hex digit and would be read as part of the escape.
        const QString password = QStringLiteral("se\x16" "cret");
        QCOMPARE(crypt.setAccountAndPwd(folder, name, password), 0);
        const QByteArray bytes = vmctest::readBytes(folder + QStringLiteral("zoapinfo.bin"));
        CByteCipher cipher;
        cipher.setKey(CLocalFileCrypt::defaultAccountFileKey());
        // The deciphered text is searched for the part after the 0x16, and it must be absent
        // whether or not the vault works.
        QVERIFY(!QString::fromUtf8(cipher.decrypt(bytes)).contains(QStringLiteral("cret")));

        const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QChar sep(0x16);
        // Without a working vault the password field is empty but both separators stay, as in
        // "pupil", 0x16, 0x16 and the date.
        const QString expected = name + sep + (vaultWorks ? password : QString()) + sep + today;
        QCOMPARE(crypt.getUserNameAndPwd(folder), expected);
    }

    void accountFileEdges()
    {
        vmctest::TempFolder temp;
        const QString folder = temp.path() + QLatin1Char('/');
        CLocalFileCrypt crypt;
        QCOMPARE(crypt.getUserNameAndPwd(folder), QString());
        // The result is 0 for success and 1 when the file cannot be written, here because its
        // folder does not exist.
        QCOMPARE(crypt.setAccountAndPwd(temp.file(QStringLiteral("missing/")), QStringLiteral("a"), QString()), 1);
        // Longer than 256 bytes: only the start is read, which does not decipher.
        CLocalFileCrypt::setPasswordVault({[](const QString &) { return false; }, [] { return QString(); }});
        QString longName;
        // Twenty digests of 40 hex digits give 800 characters. Each carries four bits, so even
        // compressed they need about 400 bytes and stay above the limit of 256.
        for (int i = 0; i < 20; ++i)
            longName += QString::fromLatin1(QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1).toHex());
        QCOMPARE(crypt.setAccountAndPwd(folder, longName, QString()), 0);
        // Confirms that the file really exceeds the limit; otherwise the empty result below would
        // prove nothing about long files.
        QVERIFY(vmctest::readBytes(folder + QStringLiteral("zoapinfo.bin")).size() > 256);
        QCOMPARE(crypt.getUserNameAndPwd(folder), QString());
    }
};

VMC_TEST_CLASS(TestLocalFileCrypt)
#include "tst_localfilecrypt.moc"
