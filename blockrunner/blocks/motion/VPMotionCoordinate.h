#pragma once

#include "blockrunner/blocks/motion/VPMotionBlock.h"

// A block that moves its object along one axis: by its input (x to the
// right, y down) or to it. The opcode's row in the family table gives the
// axis, whether it adds, its input's name and its Python pattern. Each opcode
// keeps a class of its own (a thin subclass naming its row).
class CVPMotionCoordinate : public CVPMotionBlock
{
    Q_OBJECT

public:
    enum Kind { ChangeX, SetX, ChangeY, SetY };

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPMotionCoordinate(Kind kind, CBlockrunner *engine, QObject *parent);

private:
    struct Row
    {
        const char *opcode;
        const char *input;
        bool y;
        bool change;
        const char *python; // %1 the module, %2 the number
    };
    static const Row &row(Kind kind);

    const Row &m_row;
    CVPInput m_number;
};
