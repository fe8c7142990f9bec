/*
 * Checks two free functions that read a document file without opening the document: one fetches
 * the preview picture, the other the guid as text and as 16 raw bytes. The first slot writes one
 * good archive and a set of small zips, and the later slots read those by name, so it has to
 * succeed first. Outputs are often filled with a dummy value before a call, which proves that the
 * call resets them. The last test repeats good and bad reads from several threads and compares the
 * temporary directory before and after.
 */
#include "ArchiveTestSupport.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "archive/ArchiveImage.h"
#include "archive/NativeArchiveWriter.h"

#include "framework/IFramework.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace archivetest;

class TestArchiveInfo : public QObject
{
    Q_OBJECT

private:
    // Shared by the slots. Each file written here has a name of its own, so one test can't
    // overwrite the input of another.
    vmctest::TempFolder m_folder;
    QString m_good;
    QString m_guid;

private slots:
    void initTestCase()
    {
        const CNativeArchiveContent content = sampleContent();
        m_guid = content.info.guid;
        m_good = m_folder.file(QStringLiteral("good.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(m_good, content), ArchiveError::None);

        const QByteArray jpeg = CArchiveImage::jpeg(gradientImage(90, 60, Qt::red, Qt::blue), 85);
        // old.qvd and a.qwd hold the same single JPEG and differ only in name, yet the first must
        // yield its preview and the second must fail. c.qwd and d.qwd have a format.json that is
        // accepted and only a bad preview, so the guid can still be read from them.
        QVERIFY(makeZips({{m_folder.file(QStringLiteral("old.qvd")), {{QStringLiteral("preview_01.jpg"), jpeg}}},
                          {m_folder.file(QStringLiteral("a.qwd")), {{QStringLiteral("preview_01.jpg"), jpeg}}},
                          {m_folder.file(QStringLiteral("b.qwd")),
                           {{QStringLiteral("format.json"), formatJson("zip-of-something")}}},
                          {m_folder.file(QStringLiteral("c.qwd")),
                           {{QStringLiteral("format.json"), formatJson()},
                            {QStringLiteral("preview_01.jpg"), hugePng(1 << 20, 1 << 20)}}},
                          {m_folder.file(QStringLiteral("d.qwd")),
                           {{QStringLiteral("format.json"), formatJson()},
                            {QStringLiteral("preview_01.jpg"), "text"}}}}));
    }

    void goodArchive()
    {
        QImage preview;
        QVERIFY(getBrumellePreviewImage(preview, m_good));
        QCOMPARE(preview.size(), QSize(1024, 768));
        QByteArray identity;
        QCOMPARE(getGuidFromDocument(identity, m_good), m_guid);
        // The raw identity is the guid in its 16-byte RFC 4122 form, not the text form.
        QCOMPARE(identity, QUuid::fromString(m_guid).toRfc4122());
    }

    void archiveWithoutPreview()
    {
        CNativeArchiveContent content = sampleContent();
        content.preview = QImage();
        const QString path = m_folder.file(QStringLiteral("nopreview.qwd"));
        QCOMPARE(CNativeArchiveWriter::write(path, content), ArchiveError::None);
        // Starts as a real 4 by 4 picture, so the null check below shows that the call cleared it.
        // A missing preview in an otherwise good archive counts as success with a null image.
        QImage preview(4, 4, QImage::Format_RGB32);
        QVERIFY(getBrumellePreviewImage(preview, path));
        QVERIFY(preview.isNull());
    }

    void oldFileWithPreviewOnly()
    {
        const QString path = m_folder.file(QStringLiteral("old.qvd"));
        QImage preview;
        QVERIFY(getBrumellePreviewImage(preview, path));
        QCOMPARE(preview.size(), QSize(90, 60));
        QByteArray identity("stale");
        // A file holding only a picture has no guid: the text comes back empty and the stale bytes
        // are cleared.
        QCOMPARE(getGuidFromDocument(identity, path), QString());
        QVERIFY(identity.isEmpty());
    }

    void badFiles_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("guidReadable");
        QTest::newRow("missing") << "missing.qwd" << false;
        QTest::newRow("no format.json") << "a.qwd" << false;
        QTest::newRow("unknown format") << "b.qwd" << false;
        // The picture is 1 << 20, or 1048576, pixels on each side, more than a million million
        // pixels in total, and must be refused.
        QTest::newRow("huge preview") << "c.qwd" << true;
        QTest::newRow("preview not a picture") << "d.qwd" << true;
    }

    void badFiles()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, guidReadable);
        const QString path = m_folder.file(fileName);
        LogRecorder log;
        QImage preview(4, 4, QImage::Format_RGB32);
        QVERIFY(!getBrumellePreviewImage(preview, path));
        QVERIFY(preview.isNull());
        QByteArray identity("stale");
        QCOMPARE(getGuidFromDocument(identity, path).isEmpty(), !guidReadable);
        QCOMPARE(identity.size(), guidReadable ? 16 : 0);
        // A failed read must also leave a trace in the log.
        QVERIFY(!log.isEmpty());
    }

    void notAZip()
    {
        const QString path = m_folder.write(QStringLiteral("text.qwd"), "plain text");
        QImage preview;
        QVERIFY(!getBrumellePreviewImage(preview, path));
        QByteArray identity;
        QVERIFY(getGuidFromDocument(identity, path).isEmpty());
    }

    // Many threads read good and bad files at once; each gets its own answer
    // and nothing is written anywhere.
    void concurrentReads()
    {
        const QString bad = m_folder.write(QStringLiteral("bad.qwd"), "not an archive");
        // Listed after bad.qwd is written, so that file can't show up as a difference at the end.
        const QStringList before = filesBelow(QDir::tempPath());
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 12; ++i) {
                    // Good and bad alternate within a thread and between neighbours: at i = 0
                    // thread 0 reads the good file while thread 1 reads the bad one.
                    const bool good = (i + t) % 2 == 0;
                    const QString path = good ? m_good : bad;
                    QImage preview;
                    QByteArray identity;
                    const bool previewOk = getBrumellePreviewImage(preview, path);
                    const QString guid = getGuidFromDocument(identity, path);
                    const bool expected = good ? previewOk && preview.size() == QSize(1024, 768) && guid == m_guid
                                                     && identity.size() == 16
                                               : !previewOk && preview.isNull() && guid.isEmpty() && identity.isEmpty();
                    // Workers only count mismatches. QCOMPARE here would merely return from the
                    // lambda, so the verdict is left to the test's own thread after the joins.
                    if (!expected)
                        ++failures;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(failures.load(), 0);
        QCOMPARE(filesBelow(QDir::tempPath()), before);
    }
};

VMC_TEST_CLASS(TestArchiveInfo)
#include "tst_archive_info.moc"
