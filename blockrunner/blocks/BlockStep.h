#pragma once

#include <QVariant>

// What one run of a block gives its caller: whether it is done, whether the
// track's turn ends, and a reporter's value. The family handlers answer it; the
// block's run hands it on through run's out-parameters.
struct BlockStep
{
    bool done = true;
    bool yield = false;
    bool hasValue = false;
    QVariant value;

    static BlockStep finished() { return BlockStep(); }
    static BlockStep answer(QVariant result)
    {
        BlockStep step;
        step.hasValue = true;
        step.value = std::move(result);
        return step;
    }
    static BlockStep waiting(bool yieldTurn = true)
    {
        BlockStep step;
        step.done = false;
        step.yield = yieldTurn;
        return step;
    }

    void apply(bool &outDone, bool &outYield, bool &outHasValue, QVariant &outValue)
    {
        outDone = done;
        outYield = yield;
        outHasValue = hasValue;
        if (hasValue)
            outValue.swap(value);
    }
};
