#pragma once

// Runs one library block of a program on a real engine and collects what it
// did: the command maps its engine received, its answers, its Python line and
// its Scratch block. Programs are written with single quotes for brevity:
// "[{'id':'b','opcode':'looks_show'}]".

#include "ProbeBlocks.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/Blockrunner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStringList>
#include <QtTest>

namespace librarytest {

inline QJsonValue json(const QString &singleQuoted)
{
    QString text = singleQuoted;
    text.replace(QLatin1Char('\''), QLatin1Char('"'));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]", &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad test JSON: %s in %s", qPrintable(error.errorString()), qPrintable(text));
    return doc.array().at(0);
}

inline QString programText(const QString &blocks)
{
    QJsonObject top{{QStringLiteral("blocks"), json(blocks).toArray()}};
    return QString::fromUtf8(QJsonDocument(top).toJson(QJsonDocument::Compact));
}

struct Outcome
{
    QJsonArray commands;
    bool done = false;
    bool yield = false;
    bool hasValue = false;
    QVariant value;
};

inline QString flags(const Outcome &outcome)
{
    QStringList set;
    if (outcome.done)
        set << QStringLiteral("done");
    if (outcome.yield)
        set << QStringLiteral("yield");
    if (outcome.hasValue)
        set << QStringLiteral("value");
    return set.join(QLatin1Char(','));
}

// One run of the block `id`, with the commands it sent.
inline Outcome runOnce(CBlockrunner *engine, const QString &id = QStringLiteral("b"))
{
    Outcome outcome;
    QSignalSpy spy(engine, &CBlockrunner::sendCommand);
    CVPBaseBlock *block = engine->getBlock(id);
    if (!block)
        qFatal("no block %s", qPrintable(id));
    block->run(outcome.done, outcome.yield, outcome.hasValue, outcome.value, QStringLiteral("track"));
    for (const QList<QVariant> &call : spy)
        outcome.commands.append(QJsonObject::fromVariantMap(call.at(0).toMap()));
    return outcome;
}

inline QString python(CBlockrunner *engine, const QString &id = QStringLiteral("b"))
{
    return engine->getBlock(id)->code(QStringLiteral("python"));
}

// The block's own Scratch block (opcode, inputs, fields) under its id and, under
// "menu", its menu block (opcode, parent, fields; x and y when it has them),
// whose generated id reads "menu" in the inputs.
inline QJsonObject scratch(CBlockrunner *engine, const QStringList &programIds,
                           const QString &id = QStringLiteral("b"))
{
    QJsonObject blocks;
    engine->getBlock(id)->toScratch(blocks);
    QString menuId;
    QJsonObject result;
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        if (programIds.contains(it.key()))
            continue;
        menuId = it.key();
        QJsonObject menu;
        const QJsonObject all = it.value().toObject();
        for (const char *key : {"opcode", "parent", "fields", "x", "y"}) {
            if (all.contains(QLatin1String(key)))
                menu.insert(QLatin1String(key), all.value(QLatin1String(key)));
        }
        result.insert(QStringLiteral("menu"), menu);
    }
    const QJsonObject own = blocks.value(id).toObject();
    QJsonObject inputs = own.value(QStringLiteral("inputs")).toObject();
    for (auto it = inputs.begin(); it != inputs.end(); ++it) {
        QJsonArray array = it.value().toArray();
        for (int i = 0; i < array.size(); ++i) {
            if (!menuId.isEmpty() && array.at(i) == QJsonValue(menuId))
                array[i] = QStringLiteral("menu");
        }
        it.value() = array;
    }
    result.insert(id, QJsonObject{{QStringLiteral("opcode"), own.value(QStringLiteral("opcode"))},
                                  {QStringLiteral("inputs"), inputs},
                                  {QStringLiteral("fields"), own.value(QStringLiteral("fields"))}});
    return result;
}

inline QStringList idsOf(const QString &blocks)
{
    QStringList ids;
    for (const QJsonValue &b : json(blocks).toArray())
        ids << b.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

inline QString compact(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

} // namespace librarytest

#include "EngineFixture.h"
#include "LibraryTestKinds.h"

namespace librarytest {

// A page with one owner object of the kind named ("shape", "costume", "text"
// at (100, 100), 100 x 50) or the page's own engine ("page").
class OwnerPage
{
public:
    enginetest::PageFixture page;
    CKVRootObject *owner = nullptr;

    CBlockrunner *engineFor(const QString &kind)
    {
        if (kind == QLatin1String("page"))
            return page.pageEngine();
        fwtest::TestShapeObject *object = nullptr;
        if (kind == QLatin1String("costume"))
            object = new CostumeObject;
        else if (kind == QLatin1String("text"))
            object = new TextObject(QStringLiteral("Hello"));
        else
            object = new fwtest::TestShapeObject;
        page.page->addObject(object, QPointF(100, 100), false, false);
        owner = object;
        return page.objectEngine(object);
    }
};

// The columns of a family's block table.
inline void blockColumns()
{
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("program"); // the block under test has the id "b"
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("python");
    QTest::addColumn<QString>("scratch");
}

// Runs the table row: one run of "b", then its Python line and Scratch block.
inline void checkBlockRow(OwnerPage &page)
{
    QFETCH(QString, owner);
    QFETCH(QString, program);
    QFETCH(QString, commands);
    QFETCH(QString, answer);
    QFETCH(QVariant, value);
    QFETCH(QString, python);
    QFETCH(QString, scratch);
    CBlockrunner *engine = page.engineFor(owner);
    engine->parseJsonString(programText(program));
    const Outcome outcome = runOnce(engine);
    QCOMPARE(compact(outcome.commands), compact(json(commands)));
    QCOMPARE(flags(outcome), answer);
    if (value.isValid()) {
        QCOMPARE(outcome.value.userType(), value.userType());
        QCOMPARE(outcome.value, value);
    }
    QCOMPARE(librarytest::python(engine), python);
    QCOMPARE(compact(librarytest::scratch(engine, idsOf(program))), compact(json(scratch)));
}

// The zero wait of blocks without a Scratch counterpart.
inline QString scratchWait()
{
    return QStringLiteral("{'b':{'opcode':'control_wait','inputs':{'DURATION':[1,[5,'0']]},'fields':{}}}");
}

// The Scratch form of "b" without a menu.
inline QString plain(const QString &opcode, const QString &inputs = QStringLiteral("{}"),
                     const QString &fields = QStringLiteral("{}"))
{
    return QStringLiteral("{'b':{'opcode':'%1','inputs':%2,'fields':%3}}").arg(opcode, inputs, fields);
}

// A program of the one block "b", with further entries ("'inputs':{...}").
inline QString single(const QString &opcode, const QString &entries = QString())
{
    return QStringLiteral("[{'id':'b','opcode':'%1'%2}]")
        .arg(opcode, entries.isEmpty() ? QString() : QStringLiteral(",") + entries);
}

} // namespace librarytest
