// The material library's side of the custom masks: "mask.dat" enciphered in
// the mask folder, the custom category rebuilt from it, and deleting a mask.

#include "TestMain.h"
#include "TestFixtures.h"

#include "materials/MaterialController.h"
#include "materials/ZoMaterialManage.h"
#include "util/LocalFileCrypt.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

QJsonObject maskEntry(const QString &stamp)
{
    return QJsonObject{{"file", QString(stamp + QStringLiteral("_s.png"))},
                       {"id", stamp},
                       {"liabel", ""},
                       {"url", ""},
                       {"flag", "customMask"},
                       {"likeCount", 0},
                       {"downloadCount", 0}};
}

} // namespace

class TestMaterialCustomMasks : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_temp = std::make_unique<vmctest::TempFolder>();
        m_folder = m_temp->path() + QStringLiteral("/mask/");
        QDir().mkpath(m_folder);
        // The masks need no worker thread.
        m_controller = std::make_unique<CMaterialController>(std::unique_ptr<CZoMaterialManage>{});
        m_controller->setCustomMaskFolder(m_folder);
    }

    void cleanup()
    {
        m_controller.reset();
        m_temp.reset();
    }

    // The list is written enciphered, read back whole, and each save replaces it.
    void listKeptAcrossSaves()
    {
        QCOMPARE(m_controller->readCustomMaskObject(m_folder), QString());
        QJsonObject list{{"type", "custom"}, {"tagName", "custom"}, {"list", QJsonArray{maskEntry("1")}}};
        QVERIFY(m_controller->saveCustomMaskObject(m_folder, list));
        QFile file(m_folder + QStringLiteral("mask.dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("customMask"));
        QCOMPARE(QJsonDocument::fromJson(m_controller->readCustomMaskObject(m_folder).toUtf8()).object(), list);
        list.insert("list", QJsonArray{maskEntry("1"), maskEntry("2")});
        QVERIFY(m_controller->saveCustomMaskObject(m_folder, list));
        QCOMPARE(QJsonDocument::fromJson(m_controller->readCustomMaskObject(m_folder).toUtf8()).object(), list);
    }

    // The custom category names each mask's thumbnail and picture; entries
    // whose file is no plain thumbnail name are not shown.
    void categoryRebuilt()
    {
        QSignalSpy changed(m_controller.get(), &CMaterialController::customMasksChanged);
        QJsonObject bad = maskEntry("3");
        bad.insert("file", "../../secret_s.png");
        QVERIFY(m_controller->saveCustomMaskObject(
            m_folder, QJsonObject{{"type", "custom"}, {"list", QJsonArray{maskEntry("1"), bad, maskEntry("2")}}}));
        m_controller->rebuildMaskObject(QStringLiteral("mask"));
        QCOMPARE(changed.size(), 1);
        const QVariantList items = m_controller->customMasks();
        QCOMPARE(items.size(), 2);
        const QVariantMap first = items.at(0).toMap();
        QCOMPARE(first.value("id").toString(), QStringLiteral("1"));
        QCOMPARE(first.value("flag").toString(), QStringLiteral("customMask"));
        QCOMPARE(first.value("thumb").toString(), QUrl::fromLocalFile(m_folder + QStringLiteral("1_s.png")).toString());
        QCOMPARE(first.value("mask").toString(), m_folder + QStringLiteral("1_l.png"));

        // A list that does not decipher or parse shows no custom masks.
        QVERIFY(CLocalFileCrypt().writeEncryptedFile(m_folder + "mask.dat", QStringLiteral("{broken")));
        m_controller->rebuildMaskObject(QStringLiteral("mask"));
        QVERIFY(m_controller->customMasks().isEmpty());
        QFile raw(m_folder + "mask.dat");
        QVERIFY(raw.open(QIODevice::WriteOnly));
        raw.write("\x01\x02garbage");
        raw.close();
        m_controller->rebuildMaskObject(QStringLiteral("mask"));
        QVERIFY(m_controller->customMasks().isEmpty());
    }

    // Deleting removes the mask's two pictures and its entry; a name that is
    // not a thumbnail of the folder removes no file.
    void deleteMask()
    {
        for (const char *name : {"1_s.png", "1_l.png", "2_s.png", "2_l.png"}) {
            QFile file(m_folder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString outside = m_temp->write(QStringLiteral("keep_s.png"), "x");
        QVERIFY(m_controller->saveCustomMaskObject(
            m_folder, QJsonObject{{"type", "custom"}, {"list", QJsonArray{maskEntry("1"), maskEntry("2")}}}));
        m_controller->deleteCustomMaskFile(QStringLiteral("1_s.png"), 0);
        QCOMPARE(QDir(m_folder).entryList({"*.png"}, QDir::Files), (QStringList{"2_l.png", "2_s.png"}));
        QCOMPARE(m_controller->customMasks().size(), 1);
        QCOMPARE(m_controller->customMasks().at(0).toMap().value("id").toString(), QStringLiteral("2"));

        m_controller->deleteCustomMaskFile(QStringLiteral("../keep_s.png"), 5);
        QVERIFY(QFileInfo::exists(outside));
        QCOMPARE(m_controller->customMasks().size(), 1);

        // A list that does not parse is left as it is; the pictures go all the same.
        QVERIFY(CLocalFileCrypt().writeEncryptedFile(m_folder + "mask.dat", QStringLiteral("{broken")));
        m_controller->deleteCustomMaskFile(QStringLiteral("2_s.png"), 0);
        QVERIFY(QDir(m_folder).entryList({"*.png"}, QDir::Files).isEmpty());
        QCOMPARE(m_controller->readCustomMaskObject(m_folder), QStringLiteral("{broken"));

        // A missing list becomes one with only its type and label.
        QVERIFY(QFile::remove(m_folder + "mask.dat"));
        m_controller->deleteCustomMaskFile(QStringLiteral("9_s.png"), 0);
        const QJsonObject fresh = QJsonDocument::fromJson(m_controller->readCustomMaskObject(m_folder).toUtf8()).object();
        QCOMPARE(fresh, (QJsonObject{{"type", "custom"}, {"tagName", "custom"}}));
    }

    // The panel's position may be stale: the entry of the named mask goes,
    // not the one that stands there now; the last one leaves an empty list.
    void deleteWithAStaleIndex()
    {
        for (const char *name : {"1_s.png", "1_l.png", "2_s.png", "2_l.png", "3_s.png", "3_l.png"}) {
            QFile file(m_folder + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(m_controller->saveCustomMaskObject(
            m_folder, QJsonObject{{"type", "custom"}, {"list", QJsonArray{maskEntry("1"), maskEntry("2"), maskEntry("3")}}}));
        const auto ids = [this] {
            QStringList out;
            const QJsonArray list = m_controller->readCustomMaskList(m_folder).value("list").toArray();
            for (const QJsonValue &entry : list)
                out << entry.toObject().value("id").toString();
            return out;
        };
        m_controller->deleteCustomMaskFile(QStringLiteral("3_s.png"), 0);
        QCOMPARE(ids(), (QStringList{"1", "2"}));
        QCOMPARE(QDir(m_folder).entryList({"*.png"}, QDir::Files), (QStringList{"1_l.png", "1_s.png", "2_l.png", "2_s.png"}));
        // A name without an entry removes no entry.
        m_controller->deleteCustomMaskFile(QStringLiteral("7_s.png"), 1);
        QCOMPARE(ids(), (QStringList{"1", "2"}));
        m_controller->deleteCustomMaskFile(QStringLiteral("1_s.png"), 1);
        m_controller->deleteCustomMaskFile(QStringLiteral("2_s.png"), 5);
        const QJsonObject list = m_controller->readCustomMaskList(m_folder);
        QVERIFY(list.value("list").isArray());
        QVERIFY(list.value("list").toArray().isEmpty());
        QVERIFY(m_controller->customMasks().isEmpty());
    }

private:
    std::unique_ptr<vmctest::TempFolder> m_temp;
    QString m_folder;
    std::unique_ptr<CMaterialController> m_controller;
};

VMC_TEST_CLASS(TestMaterialCustomMasks)
#include "tst_materials_custommasks.moc"
