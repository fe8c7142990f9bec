/*
 * Checks the list model that keeps its rows as QVariantMap and offers their keys as roles. The
 * tests look at it from three sides: the rows read back with get(), the values a view reads
 * through data(), and the signals that announce a change. Fixture puts Qt's model tester on a
 * model, which fails the test on inconsistent notifications, and Mirror rebuilds the rows from the
 * signals alone. Signals are counted as well as rows, because a refused call must often be silent,
 * while a few calls announce even when nothing changed.
 */
#include "TestMain.h"

#include "ui/ObjectListModel.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <memory>

namespace {

// The key matches the first role Fixture declares, so the row can be read by key and by role.
QVariantMap row(const QString &name)
{
    return {{QStringLiteral("name"), name}};
}

// Reads by key through get(), which works without initRoles() as well.
QStringList namesOf(const CObjectListModel &model)
{
    QStringList result;
    for (int i = 0; i < model.length(); ++i)
        result << model.get(i, QStringLiteral("name")).toString();
    return result;
}

// A model with the given names as rows, watched by Qt's model tester.
struct Fixture
{
    CObjectListModel model;
    // Declared after the model so that it is destroyed first and does not outlive what it watches.
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit Fixture(const QStringList &names)
    {
        model.initRoles(QStringLiteral("name,value"));
        for (const QString &name : names)
            model.append(row(name));
        // Attached once the starting rows are in, so it watches just the operations of the test.
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    QStringList names() const { return namesOf(model); }

    // What a view sees: the rows read back through data() with the role of "name".
    QStringList viewNames() const
    {
        QStringList result;
        // Qt::UserRole is 256, so the role read here is 257, the first one initRoles() hands out.
        for (int i = 0; i < model.rowCount(); ++i)
            result << model.data(model.index(i, 0), Qt::UserRole + 1).toString();
        return result;
    }
};

// A list mirroring the model purely from its notifications, as a view keeps it.
struct Mirror
{
    QStringList rows;

    // The connections capture this and have no context object, so the mirror must stay alive and
    // in place for as long as the model sends these signals.
    explicit Mirror(CObjectListModel &model)
    {
        rows = namesOf(model);
        // This signal comes after the insertion, so the new rows can already be read from the
        // model at their final indices.
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this, &model](const QModelIndex &, int first, int last) {
            for (int i = first; i <= last; ++i)
                rows.insert(i, model.get(i, QStringLiteral("name")).toString());
        });
        QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, [this](const QModelIndex &, int first, int last) {
            // From the last row down, so that a removal does not shift the indices still to come.
            for (int i = last; i >= first; --i)
                rows.removeAt(i);
        });
        // dest is the row in the old order before which the run goes, as Qt's move signals define
        // it.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex &, int start, int end, const QModelIndex &, int dest) {
                             const QStringList moved = rows.mid(start, end - start + 1);
                             QStringList rest = rows;
                             for (int i = end; i >= start; --i)
                                 rest.removeAt(i);
                             // When a run moves down, taking it out shifts the target up by its
                             // length. Moving rows 0 to 1 of W X Y Z to the end gives dest 4, so
                             // at = 4 - 2 = 2 and the result is Y Z W X. When it moves up, dest
                             // already fits.
                             const int at = dest > end ? dest - moved.size() : dest;
                             for (int i = 0; i < moved.size(); ++i)
                                 rest.insert(at + i, moved.at(i));
                             rows = rest;
                         });
    }
};

} // namespace

class TestObjectListModel : public QObject
{
    Q_OBJECT

private slots:
    // Roles are numbered from 257 in the order of the parts, and an empty part keeps its number:
    // "a,,b" gives a = 257, an empty name = 258 and b = 259. Dropping the empty part would move b
    // to 258.
    void rolesKeepEmptyParts()
    {
        CObjectListModel model;
        model.initRoles(QStringLiteral("a,,b"));
        const QHash<int, QByteArray> roles = model.roleNames();
        QCOMPARE(roles.value(257), QByteArray("a"));
        QVERIFY(roles.contains(258));
        QCOMPARE(roles.value(258), QByteArray());
        QCOMPARE(roles.value(259), QByteArray("b"));
        // The row does hold a value under the empty key, so the invalid result for role 258 comes
        // from the empty role name and not from missing data.
        model.append(QVariantMap{{QStringLiteral("a"), 1}, {QString(), 2}, {QStringLiteral("b"), 3}});
        QCOMPARE(model.data(model.index(0, 0), 257).toInt(), 1);
        QVERIFY(!model.data(model.index(0, 0), 258).isValid());
        // A role that was not declared reads as invalid too.
        QVERIFY(!model.data(model.index(0, 0), 400).isValid());
        QVERIFY(!model.setData(model.index(0, 0), 9, 258));

        // A shorter list renames its roles and leaves later ones in place.
        model.initRoles(QStringLiteral("x"));
        QCOMPARE(model.roleNames().value(257), QByteArray("x"));
        QCOMPARE(model.roleNames().value(259), QByteArray("b"));
    }

    // position is the argument passed to insert(), while announced is the row the signal has to
    // name. prepend() and append() take no position, so their rows leave it at 0.
    void insertionsAnnounceTheirRows_data()
    {
        QTest::addColumn<QStringList>("start");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("announced");
        QTest::addColumn<QStringList>("expected");
        const QStringList three = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        // A position past the end is clamped to the length: 7 becomes 3, which is also the row
        // announced.
        QTest::newRow("insert past the end") << three << "insert" << 7 << 3 << QStringList{"A", "B", "C", "m"};
        QTest::newRow("insert at last row") << three << "insert" << 2 << 2 << QStringList{"A", "B", "m", "C"};
        QTest::newRow("insert into empty") << QStringList() << "insert" << 0 << 0 << QStringList{"m"};
        // A negative position is clamped to 0, so the row is still inserted and not refused.
        QTest::newRow("insert negative") << three << "insert" << -3 << 0 << QStringList{"m", "A", "B", "C"};
        QTest::newRow("prepend") << three << "prepend" << 0 << 0 << QStringList{"m", "A", "B", "C"};
        QTest::newRow("append") << three << "append" << 0 << 3 << QStringList{"A", "B", "C", "m"};
    }

    void insertionsAnnounceTheirRows()
    {
        QFETCH(QStringList, start);
        QFETCH(QString, operation);
        QFETCH(int, position);
        QFETCH(int, announced);
        QFETCH(QStringList, expected);
        Fixture f(start);
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        if (operation == QLatin1String("insert"))
            f.model.insert(position, row(QStringLiteral("m")));
        else if (operation == QLatin1String("prepend"))
            f.model.prepend(row(QStringLiteral("m")));
        else
            f.model.append(row(QStringLiteral("m")));
        QCOMPARE(inserted.size(), 1);
        // The arguments are parent, first and last; for a single row, first and last are equal.
        QCOMPARE(inserted.at(0).at(1).toInt(), announced);
        QCOMPARE(inserted.at(0).at(2).toInt(), announced);
        QCOMPARE(f.names(), expected);
        QCOMPARE(f.viewNames(), expected);
    }

    void appendList()
    {
        Fixture f({QStringLiteral("A")});
        QSignalSpy inserted(&f.model, &QAbstractItemModel::rowsInserted);
        // The list goes in as one run: a single signal for rows 1 to 2, not one signal per row.
        f.model.append(QVariantList{row(QStringLiteral("B")), row(QStringLiteral("C"))});
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 1);
        QCOMPARE(inserted.at(0).at(2).toInt(), 2);
        // An empty list has to stay silent, since there is no valid row range to announce for it.
        f.model.append(QVariantList());
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(f.names(), QStringList({"A", "B", "C"}));
    }

    void removeRun_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        // A run that does not fit is refused as a whole, not shortened: 2 + 5 is beyond the 4
        // rows, so nothing goes. The next case, 2 + 2 = 4, just fits.
        QTest::newRow("past the end") << 2 << 5 << QStringList{"W", "X", "Y", "Z"};
        QTest::newRow("last two") << 2 << 2 << QStringList{"W", "X"};
        QTest::newRow("negative index") << -1 << 1 << QStringList{"W", "X", "Y", "Z"};
        QTest::newRow("zero count") << 1 << 0 << QStringList{"W", "X", "Y", "Z"};
        QTest::newRow("index at size") << 4 << 1 << QStringList{"W", "X", "Y", "Z"};
        QTest::newRow("first") << 0 << 1 << QStringList{"X", "Y", "Z"};
    }

    void removeRun()
    {
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        Fixture f({"W", "X", "Y", "Z"});
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        f.model.remove(index, count);
        QCOMPARE(f.names(), expected);
        // Four names left means the call was refused, and a refused call sends no signal.
        QCOMPARE(removed.size(), expected.size() == 4 ? 0 : 1);
    }

    void removeListedRows()
    {
        Fixture f({"A", "B", "C", "D", "E"});
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        QList<int> rows{3, 1};
        // The expected message must be registered before the call, and the test fails if it does
        // not arrive. The model's debug text, with the lowest and highest index, is therefore part
        // of what is tested.
        QTest::ignoreMessage(QtDebugMsg, "CObjectListModel::remove ,first= 1 ,last= 3");
        f.model.remove(rows);
        // The argument is taken by reference and comes back sorted ascending, so callers see their
        // own list changed.
        QCOMPARE(rows, QList<int>({1, 3}));
        QCOMPARE(f.names(), QStringList({"A", "C", "E"}));
        QCOMPARE(f.viewNames(), QStringList({"A", "C", "E"}));
        // Rows 1 and 3 are not adjacent, so they go in two separate removals.
        QCOMPARE(removed.size(), 2);

        QList<int> consecutive{1, 0};
        QTest::ignoreMessage(QtDebugMsg, "CObjectListModel::remove ,first= 0 ,last= 1");
        removed.clear();
        f.model.remove(consecutive);
        // Adjacent rows are joined into one removal: {1, 0} is sorted to 0 and 1 and announced as
        // the run 0 to 1.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 1);
        QCOMPARE(f.names(), QStringList({"E"}));

        // One row is left, so index 1 is out of range. The whole list is then refused, although
        // index 0 would be valid, and it comes back unchanged.
        QList<int> outside{0, 1};
        QList<int> empty;
        removed.clear();
        f.model.remove(outside);
        f.model.remove(empty);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(outside, QList<int>({0, 1}));
    }

    void removeListedRowsWithDuplicates()
    {
        Fixture f({"A", "B", "C", "D"});
        // Row 2 is listed twice but may be removed just once. Applying it again after C has gone
        // would hit D, which has moved up to index 2.
        QList<int> rows{2, 0, 2};
        QTest::ignoreMessage(QtDebugMsg, "CObjectListModel::remove ,first= 0 ,last= 2");
        f.model.remove(rows);
        QCOMPARE(f.names(), QStringList({"B", "D"}));
    }

    void setPropertyAnnouncesOnlyChanges()
    {
        Fixture f({"A"});
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        f.model.setProperty(0, QStringLiteral("k"), 5);
        // Setting the same value again changes nothing and must not be announced.
        f.model.setProperty(0, QStringLiteral("k"), 5);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), f.model.index(0, 0));
        // An empty role list tells views that any role may have changed; "k" is not among the
        // roles Fixture declares.
        QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>());

        changed.clear();
        QVERIFY(f.model.setItemValue(0, QStringLiteral("k"), 5));
        // Unlike setProperty(), setItemValue() announces an equal value as well, hence two signals
        // for two identical calls.
        QVERIFY(f.model.setItemValue(0, QStringLiteral("k"), 5));
        QCOMPARE(changed.size(), 2);
        // An empty key or a row out of range returns false, and setProperty() ignores such a row;
        // the signal count below stays at 2.
        QVERIFY(!f.model.setItemValue(0, QString(), 5));
        QVERIFY(!f.model.setItemValue(1, QStringLiteral("k"), 5));
        f.model.setProperty(3, QStringLiteral("k"), 1);
        QCOMPARE(changed.size(), 2);
    }

    void modifyAndSetData()
    {
        Fixture f({"A", "B"});
        QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
        f.model.modifyItem(1, QVariantMap{{QStringLiteral("value"), 7}});
        // modifyItem() replaces the row and does not merge into it: the "name" key of row B is
        // gone.
        QCOMPARE(f.model.get(1), QVariantMap({{QStringLiteral("value"), 7}}));
        // Row 2 is one past the end, so the call is ignored and the count stays at 1.
        f.model.modifyItem(2, row(QStringLiteral("x")));
        QCOMPARE(changed.size(), 1);
        QVERIFY(f.model.setData(f.model.index(0, 0), QStringLiteral("Z"), Qt::UserRole + 1));
        QCOMPARE(f.model.get(0, QStringLiteral("name")).toString(), QStringLiteral("Z"));
        // index(5, 0) lies outside the model and yields an invalid index, which setData() refuses
        // without a signal.
        QVERIFY(!f.model.setData(f.model.index(5, 0), QStringLiteral("Z"), Qt::UserRole + 1));
        QCOMPARE(changed.size(), 2);
        // Reading out of range gives an invalid value for one key and an empty map for a whole
        // row.
        QVERIFY(!f.model.get(9, QStringLiteral("name")).isValid());
        QCOMPARE(f.model.get(-1), QVariantMap());
    }

    void findIndex()
    {
        CObjectListModel model;
        model.append(QVariantMap{{QStringLiteral("uuid"), QStringLiteral("a")}});
        model.append(QVariantMap{{QStringLiteral("other"), 1}});
        model.append(QVariantMap{{QStringLiteral("uuid"), 12}});
        // A row without the key reads as an empty string, so the search for one stops at row 1.
        QCOMPARE(model.findIndex(QStringLiteral("uuid"), QString()), 1);
        // Values are compared as text, so the number 12 matches "12"; the comparison is case
        // sensitive, so "A" does not find "a".
        QCOMPARE(model.findIndex(QStringLiteral("uuid"), QStringLiteral("12")), 2);
        QCOMPARE(model.findIndex(QStringLiteral("uuid"), QStringLiteral("A")), -1);
    }

    // column picks the key to sort by: 0 file, 1 timeSort, 2 sizeSort, 3 formatSort. Type 1
    // reverses the order of type 0, but type 0 is not the same direction throughout: times run
    // from large to small, the other keys from small to large.
    void sortOrders_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("time newest first") << 1 << 0 << "timeSort" << QVariantList{5, 9, 7} << QVariantList{9, 7, 5};
        QTest::newRow("time reversed") << 1 << 1 << "timeSort" << QVariantList{5, 9, 7} << QVariantList{5, 7, 9};
        QTest::newRow("size small first") << 2 << 0 << "sizeSort" << QVariantList{5, 9, 7} << QVariantList{5, 7, 9};
        // Guards against comparing by subtraction: INT_MAX - INT_MIN overflows an int and would
        // give a wrong order.
        QTest::newRow("size extremes") << 2 << 0 << "sizeSort"
                                       << QVariantList{INT_MAX, INT_MIN, 0} << QVariantList{INT_MIN, 0, INT_MAX};
        // Text is ordered by character code, not by alphabet: B is 66, a is 97 and b is 98, so
        // descending gives b, a, B.
        QTest::newRow("file descending") << 0 << 1 << "file" << QVariantList{"b", "B", "a"}
                                         << QVariantList{"b", "a", "B"};
        QTest::newRow("file ascending") << 0 << 0 << "file" << QVariantList{"b", "B", "a"}
                                        << QVariantList{"B", "a", "b"};
        QTest::newRow("format") << 3 << 0 << "formatSort" << QVariantList{"png", "jpg", "bmp"}
                                << QVariantList{"bmp", "jpg", "png"};
    }

    void sortOrders()
    {
        QFETCH(int, column);
        QFETCH(int, type);
        QFETCH(QString, key);
        QFETCH(QVariantList, values);
        QFETCH(QVariantList, expected);
        CObjectListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (const QVariant &value : values)
            model.append(QVariantMap{{key, value}});
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.sort(column, type);
        // A sort is announced as one model reset, so views reread everything and lose their
        // persistent indices.
        QCOMPARE(reset.size(), 1);
        QVariantList sorted;
        for (int i = 0; i < model.length(); ++i)
            sorted << model.get(i, key);
        QCOMPARE(sorted, expected);
    }

    // An unknown column or an empty model still sends the pair of reset signals, so listeners can
    // count on one reset per sort() call.
    void sortUnknownColumnStillResets()
    {
        Fixture f({"A", "B", "C"});
        QSignalSpy aboutToReset(&f.model, &QAbstractItemModel::modelAboutToBeReset);
        QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
        f.model.sort(4, 0);
        QCOMPARE(aboutToReset.size(), 1);
        QCOMPARE(reset.size(), 1);
        QStringList names = f.names();
        // The order after an unknown column is left open; sorting the names first checks just that
        // no row was lost or doubled.
        names.sort();
        QCOMPARE(names, QStringList({"A", "B", "C"}));
        CObjectListModel empty;
        QSignalSpy emptyReset(&empty, &QAbstractItemModel::modelReset);
        empty.sort(0, 0);
        QCOMPARE(emptyReset.size(), 1);
    }

    // dest is the index the first moved row has afterwards, not Qt's position before the move: "0
    // to 2" turns W X Y Z into X Y W Z, with W at index 2. A dest equal to the size, 4, also means
    // the end.
    void moveRows_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("dest");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("0 to 2") << 0 << 2 << 1 << QStringList{"X", "Y", "W", "Z"};
        QTest::newRow("3 to 1") << 3 << 1 << 1 << QStringList{"W", "Z", "X", "Y"};
        QTest::newRow("1 to 4") << 1 << 4 << 1 << QStringList{"W", "Y", "Z", "X"};
        QTest::newRow("2 to 3") << 2 << 3 << 1 << QStringList{"W", "X", "Z", "Y"};
        // A negative dest is clamped to 0.
        QTest::newRow("negative dest") << 2 << -5 << 1 << QStringList{"Y", "W", "X", "Z"};
        QTest::newRow("same") << 1 << 1 << 1 << QStringList{"W", "X", "Y", "Z"};
        // A dest beyond the size is refused and not clamped, unlike a negative one.
        QTest::newRow("dest past size") << 0 << 5 << 1 << QStringList{"W", "X", "Y", "Z"};
        QTest::newRow("source past end") << 4 << 0 << 1 << QStringList{"W", "X", "Y", "Z"};
        // The last row is already at the end, so this must leave the rows alone. Qt does not allow
        // announcing a move onto the same place.
        QTest::newRow("last to end") << 3 << 4 << 1 << QStringList{"W", "X", "Y", "Z"};
        QTest::newRow("count zero keeps rows") << 0 << 2 << 0 << QStringList{"W", "X", "Y", "Z"};
        // The run keeps its inner order: W goes to index 2 and X to 3.
        QTest::newRow("two rows") << 0 << 2 << 2 << QStringList{"Y", "Z", "W", "X"};
        QTest::newRow("two rows back") << 2 << 0 << 2 << QStringList{"Y", "Z", "W", "X"};
    }

    void moveRows()
    {
        QFETCH(int, source);
        QFETCH(int, dest);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        Fixture f({"W", "X", "Y", "Z"});
        // Must be connected before the move. Comparing it afterwards catches a move that puts the
        // rows right but announces the wrong range.
        Mirror view(f.model);
        f.model.move(source, dest, count);
        QCOMPARE(f.names(), expected);
        QCOMPARE(view.rows, expected);
    }

    void clearAnnouncesOnlyWhenRowsExist()
    {
        Fixture f({});
        QSignalSpy reset(&f.model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&f.model, &QAbstractItemModel::rowsRemoved);
        f.model.clear();
        // An empty model has nothing to clear, so views are spared a pointless reset.
        QCOMPARE(reset.size(), 0);
        f.model.append(row(QStringLiteral("A")));
        // This overload takes no row and sets a value on the model itself, which is read back with
        // getProperty().
        f.model.setProperty(QStringLiteral("page"), 2);
        f.model.clear();
        QCOMPARE(reset.size(), 1);
        // Clearing one row sends a removal as well as a reset, so listeners to either signal
        // notice it.
        QCOMPARE(removed.size(), 1);
        QCOMPARE(f.model.length(), 0);
        // Just the rows go: roles and the model's own properties outlast clear().
        QCOMPARE(f.model.roleNames().value(257), QByteArray("name"));
        QCOMPARE(f.model.getProperty(), QVariantMap({{QStringLiteral("page"), 2}}));
    }

    // The property is declared constant and has no notify signal, so a QML binding to it is not
    // updated when rows come or go. Each read still returns the current number.
    void countIsConstantButCurrent()
    {
        CObjectListModel model;
        const QMetaProperty count = model.metaObject()->property(model.metaObject()->indexOfProperty("count"));
        QVERIFY(count.isConstant());
        QVERIFY(!count.hasNotifySignal());
        model.append(row(QStringLiteral("A")));
        QCOMPARE(model.property("count").toInt(), 1);
        QCOMPARE(model.length(), 1);
    }

    void updateNotifications()
    {
        CObjectListModel model;
        model.append(row(QStringLiteral("A")));
        model.append(row(QStringLiteral("B")));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.update(1);
        model.updateAll();
        // A row out of range is not filtered out: the signal is still sent, with an invalid index.
        model.update(7);
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
        // updateAll() covers the whole model in one signal, from row 0 to the last row, here 1.
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(1).at(1).toModelIndex().row(), 1);
        QVERIFY(!changed.at(2).at(0).toModelIndex().isValid());

        CObjectListModel empty;
        QSignalSpy emptyChanged(&empty, &QAbstractItemModel::dataChanged);
        // With no rows the range has no valid corner, yet the signal is sent all the same.
        empty.updateAll();
        QCOMPARE(emptyChanged.size(), 1);
        QVERIFY(!emptyChanged.at(0).at(0).toModelIndex().isValid());
    }

    void invokableFromQml()
    {
        CObjectListModel model;
        QVariantMap item{{QStringLiteral("name"), QStringLiteral("A")}};
        // invokeMethod() looks the method up by name and argument types at run time, so this fails
        // if append() is no longer invokable with a map, even though C++ callers would still
        // compile.
        QVERIFY(QMetaObject::invokeMethod(&model, "append", Q_ARG(QVariantMap, item)));
        int length = 0;
        QVERIFY(QMetaObject::invokeMethod(&model, "length", Q_RETURN_ARG(int, length)));
        QCOMPARE(length, 1);
        // Checks just that the method can be called; its return value is not read.
        QVERIFY(QMetaObject::invokeMethod(&model, "getList"));
    }
};

VMC_TEST_CLASS(TestObjectListModel)
#include "tst_objectlistmodel.moc"
