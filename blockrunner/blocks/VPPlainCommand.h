#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The commands without inputs: each hands the engine one command (with a fixed
// VALUE or none) and is done at once. What sets them apart is a row each: the
// command, its value, whether the script's turn ends after it, the program
// line and the Scratch opcode (none: Scratch has no such block and a zero wait
// stands in its place).
class CVPPlainCommand : public CVPLibraryBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        enum Value { NoValue, True, False };
        const char *command;
        Value value;
        bool yieldAfter;
        const char *python; // %1 the module
        const char *opcode; // null: exported as a placeholder
    };

    CVPPlainCommand(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kShow, kHide, kNextCostume, kPrevCostume, kHideSayThink, kPenClear,
        kPenStamp, kPenDown, kPenUp, kSoundStop, kSoundStopPage, kStartAnimated, kStopAnimated;

private:
    const Kind &m_kind;
};
