/*
 * Checks the shape settings that the drawing tools work with: the list of type names, the current
 * type and the way back from the Bezier pen, the attributes kept per type, stroke and fill values,
 * and pen parameters. Apart from the names, which are read from CKVShapeState directly, everything
 * goes through the CKVAppSetting of a fresh StoreFixture, so no test sees another one's state.
 * Several tests pass an index or key that does not fit and expect the call to change nothing or to
 * return an empty value.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "util/KVShapeState.h"

using settingtest::StoreFixture;

class TestShapeState : public QObject
{
    Q_OBJECT

private slots:
    // The 19 names have the indexes 0 to 18. An index on either side of that range gives an empty
    // string, so callers need not check it first.
    void typeNames()
    {
        const QStringList &names = CKVShapeState::typeNames();
        QCOMPARE(names.size(), 19);
        QCOMPARE(names.first(), QStringLiteral("Rectangle"));
        QCOMPARE(names.at(17), QStringLiteral("BezierPen"));
        CKVShapeState state;
        QCOMPARE(state.typeName(18), QStringLiteral("Other"));
        QCOMPARE(state.typeName(19), QString());
        QCOMPARE(state.typeName(-1), QString());
    }

    // Types 17 and 18 become current but are not remembered as the type to return to. In the last
    // row 3 is replaced by 16, then 17 is selected, and restoring gives 16. With nothing chosen
    // before, the way back leads to type 0.
    void returningFromTheBezierPen_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("bezierPen");
        QTest::addColumn<int>("currentBefore");
        QTest::addColumn<int>("restored");

        QTest::newRow("oval, pen") << QList<int>{3} << true << 17 << 3;
        QTest::newRow("select pen by type") << QList<int>{3, 17} << false << 17 << 3;
        QTest::newRow("other") << QList<int>{3, 18} << false << 18 << 3;
        QTest::newRow("nothing chosen") << QList<int>{} << true << 17 << 0;
        QTest::newRow("last basic wins") << QList<int>{3, 16, 17} << false << 17 << 16;
    }

    void returningFromTheBezierPen()
    {
        QFETCH(QList<int>, selected);
        QFETCH(bool, bezierPen);
        QFETCH(int, currentBefore);
        QFETCH(int, restored);
        StoreFixture env;
        CKVAppSetting *store = env.store();
        for (int type : selected)
            store->setShapeType(type);
        if (bezierPen)
            store->setBezierPen();
        QCOMPARE(store->getShapeType(), currentBefore);
        // The call both returns the remembered type and makes it current again, as the next line
        // confirms.
        QCOMPARE(store->restoreShapeType(), restored);
        QCOMPARE(store->getShapeType(), restored);
    }

    void attributesByType()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        const QVariantMap m{{QStringLiteral("stroke_width"), 3}};
        // Nothing is installed yet.
        QCOMPARE(store->getShapeTypeAttributes(0), QVariantMap());
        // A single entry can only replace one in an installed list. Before that, the call is
        // dropped, and the read below still gives an empty map.
        store->setShapeTypeAttribute(2, m);
        QCOMPARE(store->getShapeTypeAttributes(2), QVariantMap());

        // One entry for each of the 19 types, each marked with its own index, so that a lookup
        // shifted by one would show.
        QList<QVariantMap> list;
        for (int i = 0; i < 19; ++i)
            list << QVariantMap{{QStringLiteral("index"), i}};
        store->setShapeTypeAttributes(list);
        // Entries installed whole come back whole.
        QCOMPARE(store->getShapeTypeAttributes(5), QVariantMap({{"index", 5}}));
        store->setShapeTypeAttribute(2, m);
        QCOMPARE(store->getShapeTypeAttributes(2), m);
        // 19 is the first index past the list and -1 the last before it; writing to either is
        // ignored and reading gives an empty map.
        store->setShapeTypeAttribute(19, m);
        store->setShapeTypeAttribute(-1, m);
        QCOMPARE(store->getShapeTypeAttributes(19), QVariantMap());
        QCOMPARE(store->getShapeTypeAttributes(-1), QVariantMap());
    }

    // An entry whose key is the type's own name, here "Rectangle" for type 0, is taken as a
    // wrapper around the real attributes. The 7 inside is no map, so the result is empty and not
    // the entry itself.
    void wrappedEntryWithoutMap()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setShapeTypeAttributes({QVariantMap{{QStringLiteral("Rectangle"), 7}}});
        QCOMPARE(store->getShapeTypeAttributes(0), QVariantMap());
    }

    void vectorShapeRecord()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        // Changing a single key has no effect while the record is empty; a whole record must be
        // set first. After that, single keys can be changed or, like "scale", added.
        store->setVectorShapeAttributes(QStringLiteral("angle"), 30);
        QVERIFY(store->getVectorShapeAttributes().isEmpty());
        store->setVectorShapeAttributes(QVariantMap{{QStringLiteral("angle"), 0}});
        store->setVectorShapeAttributes(QStringLiteral("angle"), 30);
        store->setVectorShapeAttributes(QStringLiteral("scale"), 1.5);
        const QVariantMap record = store->getVectorShapeAttributes();
        // The angle went in as the integer 0 and then 30, yet comes back as a double, so readers
        // of the record must not rely on an integer type.
        QCOMPARE(record.value(QStringLiteral("angle")).type(), QVariant::Double);
        QCOMPARE(record.value(QStringLiteral("angle")).toDouble(), 30.0);
        QCOMPARE(record.value(QStringLiteral("scale")).toDouble(), 1.5);
    }

    void strokeAndFillDefaults()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        QCOMPARE(store->getStrokeColor(), QStringLiteral("#ff000000"));
        QCOMPARE(store->getShapeFillColor(), QStringLiteral("#d2d2d2"));
        QCOMPARE(store->getStrokeWidth(), 1);
        QCOMPARE(store->getHasStroke(), true);
        QCOMPARE(store->getShapeFillAlpha(), 1);
        QCOMPARE(store->getShapeBgFill(), QString());
        // Six stroke fields are compared through one sum, so a failure shows the total and not the
        // field that changed.
        QCOMPARE(store->getStrokeStyle() + store->getStrokeAlign() + store->getStrokeNode()
                     + store->getStrokeCorner() + store->getStrokeStartPoint() + store->getStrokeEndPoint(),
                 0);
    }

    // The setters store what they are given, even a negative width or a text that is no colour, so
    // code that draws with these values cannot count on a valid range.
    void strokeAndFillAreKeptUnchecked()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        store->setStrokeWidth(-4);
        store->setStrokeEndPoint(99);
        store->setShapeFillColor(QStringLiteral("not a colour"));
        store->setHasStroke(false);
        QCOMPARE(store->getStrokeWidth(), -4);
        QCOMPARE(store->getStrokeEndPoint(), 99);
        QCOMPARE(store->getShapeFillColor(), QStringLiteral("not a colour"));
        QCOMPARE(store->getHasStroke(), false);
        // None of it is saved.
        QVERIFY(store->saveSetting());
        // The odd fill text doubles as a marker: searching the raw bytes finds it under whatever
        // key it might have been saved.
        QVERIFY(!env.userBytes().contains("not a colour"));
    }

    void penParameters()
    {
        StoreFixture env;
        CKVAppSetting *store = env.store();
        // One call stores the value and makes its index the current one. The rejected indexes 9
        // and -1 do neither, so 0 stays current, and setting index 7 leaves the value at index 0
        // untouched.
        store->setCurrentPenParam(0, 12);
        QCOMPARE(store->getCurrentPenParamIndex(), 0);
        QCOMPARE(store->getPenParam(0), 12);
        store->setCurrentPenParam(9, 5);
        store->setCurrentPenParam(-1, 5);
        QCOMPARE(store->getCurrentPenParamIndex(), 0);
        store->setCurrentPenParam(7, 4);
        QCOMPARE(store->getCurrentPenParamIndex(), 7);
        QCOMPARE(store->getPenParam(7), 4);
        QCOMPARE(store->getPenParam(0), 12);
    }

    void namesForQml()
    {
        StoreFixture env;
        QList<QString> names;
        // The method is looked up by name at run time, as QML does it. The call returns false if
        // the method is not invokable or its return type does not match the one given here.
        QVERIFY(QMetaObject::invokeMethod(env.store(), "getShapeTypeNames", Q_RETURN_ARG(QList<QString>, names)));
        QCOMPARE(names.size(), 19);
    }
};

VMC_TEST_CLASS(TestShapeState)
#include "tst_shapestate.moc"
