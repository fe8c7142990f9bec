#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// What the four size blocks share: one number input whose value they hand the
// engine under the input's own name, a module call, and a Scratch size block
// (Scratch has one size only). A value that reads as no finite number is never
// sent; the input keeps its literal then.
class CVPLooksResize : public CVPLibraryBlock
{
    Q_OBJECT

public:
    struct Form
    {
        const char *input;         // the input, also the command's key
        const char *command;       // the command (the block's opcode)
        const char *python;        // the module call
        const char *scratchOpcode; // the Scratch size block
        const char *scratchInput;  // its number input
    };

    CVPLooksResize(CBlockrunner *engine, QObject *parent, const Form &form);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Form kChangeHeightBy, kChangeWidthBy, kSetHeightTo, kSetWidthTo;

private:
    const Form &m_form;
    CVPInput m_amount;
};
