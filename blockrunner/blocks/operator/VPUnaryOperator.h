#pragma once

#include "blockrunner/blocks/operator/VPOperatorBlock.h"

// An operator of one operand that answers a value from it alone. A row each:
// the opcode, the operand's name and reading, how the operand is written in the
// Python pattern, the Scratch primitive of its shadow and the value. Each
// opcode keeps a class of its own (a thin subclass naming its row).
class CVPUnaryOperator : public CVPOperatorBlock
{
    Q_OBJECT

public:
    enum class Text { Bare, Quoted, Condition };
    struct Kind
    {
        const char *opcode;
        const char *operand;
        Read read;
        Text text;
        const char *python; // %1 the operand
        int primitive;
        QVariant (*value)(const Operand &);
    };

    CVPUnaryOperator(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    // The length (a whole number, its text its digits), from an operand
    // answered in place.
    bool quickNumber(double &number, bool &whole, int depth, int &runs,
                     const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kLength, kRound, kNot;

private:
    const Kind &m_kind;
    Operand m_operand;
};
