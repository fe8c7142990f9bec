#include "blockrunner/blocks/BlockFactory.h"

#include "blockrunner/blocks/VPBaseBlock.h"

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
    for (const Family &family : kFamilies) {
        if (!opcode.contains(QLatin1String(family.prefix)))
            continue;
        for (const Row &row : family.rows()) {
            if (opcode == QLatin1String(row.opcode))
                return row.create;
        }
        return nullptr; // later families are not tried
    }
    return nullptr;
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
