#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/VPBaseBlock.h"

#include <QHash>

namespace {

struct Family
{
    const char *prefix;
    const QVector<BlockFactory::Row> &(*rows)();
};

// The order in which the prefixes are searched.
const Family kFamilies[] = {
    {"motion_", &BlockFactory::motionFamily},   {"looks_", &BlockFactory::looksFamily},
    {"sound_", &BlockFactory::soundFamily},     {"video_", &BlockFactory::videoFamily},
    {"control_", &BlockFactory::controlFamily}, {"event_", &BlockFactory::eventFamily},
    {"sensing_", &BlockFactory::sensingFamily}, {"operator_", &BlockFactory::operatorFamily},
    {"data_", &BlockFactory::dataFamily},       {"list_", &BlockFactory::listFamily},
    {"attr_", &BlockFactory::attrFamily},       {"pen_", &BlockFactory::penFamily},
    {"music_", &BlockFactory::musicFamily},     {"translate_", &BlockFactory::translateFamily},
    {"procedures_", &BlockFactory::proceduresFamily}, {"argument_", &BlockFactory::argumentFamily},
};

BlockFactory::TestCreator &testCreator()
{
    static BlockFactory::TestCreator creator;
    return creator;
}

constexpr int kMaxKeptOpcodes = 4096;

// The family search by prefix, then the exact match within that family.
BlockFactory::Creator searchedCreator(const QString &opcode)
{
    for (const Family &family : kFamilies) {
        if (!opcode.contains(QLatin1String(family.prefix)))
            continue;
        for (const BlockFactory::Row &row : family.rows()) {
            if (opcode == QLatin1String(row.opcode))
                return row.create;
        }
        return nullptr; // later families are not tried
    }
    return nullptr;
}

} // namespace

CVPBaseBlock *BlockFactory::createBlock(const QString &opcode, CBlockrunner *engine,
                                        QObject *parent)
{
    if (const TestCreator &probe = testCreator()) {
        if (CVPBaseBlock *block = probe(opcode, engine, parent))
            return block;
    }
    const Creator create = creatorOf(opcode);
    return create ? create(engine, parent) : nullptr;
}

BlockFactory::Creator BlockFactory::creatorOf(const QString &opcode)
{
    // The answers of the search, kept by opcode (GUI thread, as the engines):
    // an opcode is looked up once per block made. Unknown opcodes are kept
    // as well, up to a bound, so that a program of made-up ones cannot grow
    // the table without end.
    static QHash<QString, Creator> known;
    const auto it = known.constFind(opcode);
    if (it != known.constEnd())
        return it.value();
    const Creator create = searchedCreator(opcode);
    if (create || known.size() < kMaxKeptOpcodes)
        known.insert(opcode, create);
    return create;
}

QStringList BlockFactory::opcodes()
{
    QStringList result;
    for (const Family &family : kFamilies) {
        for (const Row &row : family.rows())
            result.append(QLatin1String(row.opcode));
    }
    return result;
}

void BlockFactory::setTestCreator(TestCreator creator)
{
    testCreator() = std::move(creator);
}
