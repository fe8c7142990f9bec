// The motion-path editor: which objects of the page are listed, in which
// order and marked how, what the dialog's edits do to the list, what a
// confirm writes into the selected object's motion setting, and the rulers
// following a playing motion.

#include "TestMain.h"

#include "media/MotionPathController.h"
#include "ui/DrawPanel.h"
#include "ui/ObjectListModel.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>

namespace motiontest {

// An object of the page that may or may not serve as a path, and keeps the
// motion settings it is given.
class PathObject : public CBaseObject
{
public:
    // The label comes back as "name of g1" and the like, which the tests expect in the list's name
    // column.
    PathObject(const QString &label, bool canBePath) : CBaseObject(-1, true), m_canBePath(canBePath)
    {
        setOtherParams(QStringLiteral("object_name"), QVariant(QStringLiteral("name of ") + label));
    }
    bool motionCanBePath() override { return m_canBePath; }
    // Keeps each call's text and undo flag side by side, so that a test can check both the content
    // and the number of calls.
    void setMotionJson(const QString &json, bool undo) override
    {
        motion << json;
        undos << undo;
    }
    QStringList motion;
    QList<bool> undos;

private:
    bool m_canBePath;
};

// The tests set these members directly, also between two calls, and the controller has to cope
// with what it finds then. The pointers are not owned.
class Host : public IMotionPathHost
{
public:
    CObjectListModel *motionList() override { return &list; }
    IKvPage *motionPage() override { return page; }
    QVector<LayerEntry> layerEntries() override { return layers; }
    CKVRootObject *motionOwner() override { return owner; }
    CDrawPanel *rulerPanel() override { return panel; }

    CObjectListModel list;
    IKvPage *page = nullptr;
    QVector<LayerEntry> layers;
    CKVRootObject *owner = nullptr;
    CDrawPanel *panel = nullptr;
};

// The rows as "label+" (used) and "label-", blank-separated; labels name the GUIDs.
QString rowsOf(const CObjectListModel &list, const QMap<QString, QString> &labels)
{
    QStringList rows;
    for (int i = 0; i < list.length(); ++i) {
        const QVariantMap row = list.get(i);
        const QString guid = row.value("guid").toString();
        // Looks the label up by its GUID; an unknown GUID is printed as it is, so a stray row
        // shows in the failure message.
        rows << labels.key(guid, guid) + (row.value("used").toBool() ? "+" : "-");
    }
    return rows.join(QLatin1Char(' '));
}

} // namespace motiontest

// The framework is started once; the document, the host, the objects and the controller are made
// anew for each test and each data row.
class TestMotionPaths : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    QList<motiontest::PathObject *> m_objects;
    motiontest::PathObject *m_owner = nullptr;
    QMap<QString, QString> m_guids; // label to GUID
    std::unique_ptr<motiontest::Host> m_host;
    std::unique_ptr<CMotionPathController> m_motion;

    // The label is not the object's real GUID: that one is read from the object and kept in the
    // map. The object goes into the host's layers but not onto the page, so cleanup() has to
    // release it.
    void addLayer(const QString &guid, bool canBePath)
    {
        auto *obj = new motiontest::PathObject(guid, canBePath);
        m_objects << obj;
        m_guids.insert(guid, obj->getObjectGUID());
        m_host->layers.append({obj, QStringLiteral("image://layer/") + guid});
    }

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_host = std::make_unique<motiontest::Host>();
        // The columns by which the tests read the rows back.
        m_host->list.initRoles(QStringLiteral("guid,name,image_url,used,duration"));
        m_host->page = m_document->getPage(0);
        // The owner stands on the current page, where the rulers look it up.
        m_owner = new motiontest::PathObject(QStringLiteral("owner"), false);
        QVERIFY(m_host->page->addObject(m_owner, QPointF(), false, false));
        m_host->owner = m_owner;
        m_guids.clear();
        // A GUID without an object or layer: it stands for the line that the "draw" edit adds, and
        // loading a setting cannot list it.
        m_guids.insert(QStringLiteral("g4"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        // Layer order: g1, g2, a picture that is no path, g3.
        addLayer(QStringLiteral("g1"), true);
        addLayer(QStringLiteral("g2"), true);
        addLayer(QStringLiteral("gx"), false);
        addLayer(QStringLiteral("g3"), true);
        // Made last, since it is handed the host by reference.
        m_motion = std::make_unique<CMotionPathController>(*m_host);
    }

    // The controller refers to the host and goes first, then the host with its list and layers,
    // then the layer objects. The owner was given to the page, so its pointer is just cleared and
    // the document is closed at the end.
    void cleanup()
    {
        m_motion.reset();
        m_host.reset();
        for (motiontest::PathObject *obj : qAsConst(m_objects))
            obj->Release();
        m_objects.clear();
        m_owner = nullptr;
        m_framework->closeDocument(m_document);
    }

    // The setting, the dialog's edits (use i / unuse i / move a b / draw g: a
    // line drawn for the owner, joining as used), the rows, and what a confirm sends.
    void editAndConfirm_data()
    {
        // Paths named by the setting come first, in its order and marked as used; the remaining
        // usable layers follow in layer order, unmarked. A confirm sends the used rows from top to
        // bottom.
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("sent");
        // The stored 1200 and 800 are not kept: the test expects 5000 in each row and in what is
        // sent.
        QTest::newRow("the setting's order first, durations 5000")
            << QByteArray(R"([{"guid":"g2","duration":1200},{"guid":"g1","duration":800}])") << QStringList()
            << "g2+ g1+ g3-" << "g2 g1";
        // Loading gives g2+ g1+ g3-. "use 2" marks g3 and "move 2 0" puts it in front, so the
        // order sent is the order on screen.
        QTest::newRow("marked and dragged to the top")
            << QByteArray(R"([{"guid":"g2","duration":1200},{"guid":"g1","duration":800}])")
            << QStringList{"use 2", "move 2 0"} << "g3+ g2+ g1+" << "g3 g2 g1";
        // Unmarking leaves the rows where they are. The confirm still sends, with an empty array,
        // which is how the motion loses its paths.
        QTest::newRow("every row unmarked")
            << QByteArray(R"([{"guid":"g2","duration":1200},{"guid":"g1","duration":800}])")
            << QStringList{"unuse 0", "unuse 1"} << "g2- g1- g3-" << "";
        // "unuse 1" clears g1 in the second row and the drawn line is appended at the end. The
        // confirm passes over g1 and g3 and sends g2, then g4.
        QTest::newRow("a line drawn after unmarking joins last")
            << QByteArray(R"([{"guid":"g2","duration":1200},{"guid":"g1","duration":800}])")
            << QStringList{"unuse 1", "draw g4"} << "g2+ g1- g3- g4+" << "g2 g4";
        // Each mention makes a row of its own, and g1 is then not listed a third time among the
        // unused ones.
        QTest::newRow("the same path twice") << QByteArray(R"([{"guid":"g1","duration":1},{"guid":"g1","duration":2}])")
                                             << QStringList() << "g1+ g1+ g2- g3-" << "g1 g1";
        QTest::newRow("a deleted path is dropped")
            << QByteArray(R"([{"guid":"gone","duration":1},{"guid":"g3","duration":2}])") << QStringList()
            << "g3+ g1- g2-" << "g3";
        QTest::newRow("an object that is no path is never listed")
            << QByteArray(R"([{"guid":"gx","duration":1}])") << QStringList() << "g1- g2- g3-" << "";
        // An element counts if it is an object with both keys. {"guid":"g1"} has no duration, so
        // g1 falls back to the unused rows; g2 is taken although its duration is text, because the
        // value is not used.
        QTest::newRow("elements that are no objects or lack keys")
            << QByteArray(R"([5,"g1",null,{"guid":"g1"},{"duration":3},{"guid":"g2","duration":"x"}])")
            << QStringList() << "g2+ g1- g3-" << "g2";
        QTest::newRow("rows outside the list change nothing")
            << QByteArray(R"([{"guid":"g1","duration":1}])") << QStringList{"use 7", "unuse -1", "move 9 0"}
            << "g1+ g2- g3-" << "g1";
    }

    void editAndConfirm()
    {
        QFETCH(QByteArray, setting);
        QFETCH(QStringList, edits);
        QFETCH(QString, rows);
        QFETCH(QString, sent);
        // Swaps the labels for the GUIDs of this run. The quotes are part of the match, so whole
        // strings are replaced and not pieces of a longer one; "gone" is no label and stays an
        // unknown GUID.
        for (auto it = m_guids.cbegin(); it != m_guids.cend(); ++it)
            setting.replace("\"" + it.key().toLatin1() + "\"", "\"" + it.value().toLatin1() + "\"");
        m_motion->initMotionPath(QJsonDocument::fromJson(setting).array());
        for (const QString &edit : qAsConst(edits)) {
            const QStringList parts = edit.split(QLatin1Char(' '));
            if (parts.at(0) == QLatin1String("use") || parts.at(0) == QLatin1String("unuse"))
                m_motion->useMotionItem(parts.at(1).toInt(), parts.at(0) == QLatin1String("use"));
            else if (parts.at(0) == QLatin1String("move"))
                m_motion->moveMotionItem(parts.at(1).toInt(), parts.at(2).toInt(), 1);
            else if (parts.at(0) == QLatin1String("draw"))
                m_host->list.append(QVariantMap{{"used", true}, {"guid", m_guids.value(parts.at(1))}, {"duration", 5000}});
        }
        QCOMPARE(motiontest::rowsOf(m_host->list, m_guids), rows);
        for (int i = 0; i < m_host->list.length(); ++i) {
            const QVariantMap row = m_host->list.get(i);
            QCOMPARE(row.value("duration").toInt(), 5000);
            // One row serves as the sample for the name, which comes from the object, and the
            // picture, which comes from the layer entry.
            if (row.value("guid") == m_guids.value(QStringLiteral("g1"))) {
                QCOMPARE(row.value("name").toString(), QStringLiteral("name of g1"));
                QCOMPARE(row.value("image_url").toString(), QStringLiteral("image://layer/g1"));
            }
        }

        // Created after the edits, so the one signal counted below is the confirm's.
        QSignalSpy updates(m_motion.get(), &CMotionPathController::objectArrayValueUpdate);
        m_motion->setMotionPath();
        QJsonArray expected;
        // Empty parts are skipped, so an empty text gives an empty array and not one element
        // without a GUID.
        for (const QString &guid : sent.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            expected.append(QJsonObject{{"guid", m_guids.value(guid)}, {"duration", 5000}});
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.at(0).at(0).toString(), QStringLiteral("idMotionSelectPath"));
        QCOMPARE(updates.at(0).at(1).value<QJsonArray>(), expected);
        // The same array goes out twice: bare in the signal for the dialog's value, and wrapped as
        // a setting for the selected object. Comparing the compact text works because QJsonObject
        // keeps its keys sorted.
        const QJsonObject settings{{"settings", QJsonArray{QJsonObject{{"id", "idMotionSelectPath"},
                                                                       {"value", expected}}}}};
        // Comparing with a list of one also proves that the object was written to once.
        QCOMPARE(m_owner->motion, QStringList{QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact))});
        QCOMPARE(m_owner->undos, QList<bool>{false});
    }

    // Without a page the list stays empty; without a selected object a
    // confirm sends nothing.
    void nothingToWorkOn()
    {
        m_host->page = nullptr;
        m_motion->initMotionPath(QJsonArray{QJsonObject{{"guid", m_guids.value(QStringLiteral("g1"))}, {"duration", 1}}});
        QCOMPARE(m_host->list.length(), 0);
        m_host->page = m_document->getPage(0);
        // An empty setting still lists the three usable layers; gx is left out.
        m_motion->initMotionPath(QJsonArray());
        QCOMPARE(m_host->list.length(), 3);
        m_host->owner = nullptr;
        QSignalSpy updates(m_motion.get(), &CMotionPathController::objectArrayValueUpdate);
        m_motion->setMotionPath();
        QCOMPARE(updates.size(), 0);
        QVERIFY(m_owner->motion.isEmpty());
    }

    // Each timer step hands the rulers the moving selected object.
    void timerStepMarksTheSelectedObject()
    {
        // The host has no panel yet, and the step has to pass without one.
        m_motion->motionTimerTimeout();
        CDrawPanel panel;
        m_host->panel = &panel;
        m_motion->motionTimerTimeout();
        QCOMPARE(panel.selectedObject(), static_cast<CKVRootObject *>(m_owner));
        m_host->owner = nullptr;
        m_motion->motionTimerTimeout();
        // With no object selected the panel is handed null, so it does not hold on to the previous
        // object.
        QCOMPARE(panel.selectedObject(), static_cast<CKVRootObject *>(nullptr));
    }
};

VMC_TEST_CLASS(TestMotionPaths)
#include "tst_media_motionpaths.moc"
