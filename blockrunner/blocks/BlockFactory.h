#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class CBlockrunner;
class CVPBaseBlock;

// Turns an opcode into a new block of the class that serves it. Each family's
// folder fills its own table (blocks/<family>/<Family>Family.cpp); the factory
// picks the family by the first prefix found in the opcode, then the class by an
// exact, case-sensitive match within that family only.
namespace BlockFactory {

using Creator = CVPBaseBlock *(*)(CBlockrunner *, QObject *);
struct Row
{
    const char *opcode;
    Creator create;
};

template <class Block>
CVPBaseBlock *make(CBlockrunner *engine, QObject *parent)
{
    return new Block(engine, parent);
}

// Null when the opcode selects no class. The caller owns the block.
CVPBaseBlock *createBlock(const QString &opcode, CBlockrunner *engine, QObject *parent);
// The table's creator of the opcode's class, test probes aside (null: none).
Creator creatorOf(const QString &opcode);

// Every opcode of the table, family by family.
QStringList opcodes();

// Test probes: consulted before the table; null answers fall through to it.
using TestCreator = std::function<CVPBaseBlock *(const QString &, CBlockrunner *, QObject *)>;
void setTestCreator(TestCreator creator);

const QVector<Row> &motionFamily();
const QVector<Row> &looksFamily();
const QVector<Row> &soundFamily();
const QVector<Row> &videoFamily();
const QVector<Row> &controlFamily();
const QVector<Row> &eventFamily();
const QVector<Row> &sensingFamily();
const QVector<Row> &operatorFamily();
const QVector<Row> &dataFamily();
const QVector<Row> &listFamily();
const QVector<Row> &attrFamily();
const QVector<Row> &penFamily();
const QVector<Row> &musicFamily();
const QVector<Row> &translateFamily();
const QVector<Row> &proceduresFamily();
const QVector<Row> &argumentFamily();

} // namespace BlockFactory
