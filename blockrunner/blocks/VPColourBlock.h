#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The blocks of one or two colour inputs (COLOR, COLOR2: a colour name; a
// reporter's number is read as 0xRRGGBB): the pen's colour, and whether the
// owner, or its first colour, touches a colour on its page. What sets them
// apart is a row each: whether COLOR2 goes with it, what is done with the
// colour names (a command sent, or the reporter's answer), the program line
// and the Scratch opcode.
class CVPColourBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        bool second;   // COLOR2 too
        bool reporter; // the handler's answer is the block's value
        QVariant (*handle)(CVPColourBlock &block, const QString &colour, const QString &colour2);
        const char *python; // %1 the module, %2 and %3 the colours
        const char *opcode;
    };

    CVPColourBlock(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kPenColour, kTouchingColour, kColourTouchingColour;

private:
    // The handlers of the table's rows.
    static QVariant setPenColour(CVPColourBlock &block, const QString &colour, const QString &);
    static QVariant touching(CVPColourBlock &block, const QString &colour, const QString &);
    static QVariant colourTouching(CVPColourBlock &block, const QString &colour,
                                   const QString &colour2);

    const Kind &m_kind;
    CVPInput m_colour = CVPInput::textInput(QStringLiteral("COLOR"));
    CVPInput m_colour2 = CVPInput::textInput(QStringLiteral("COLOR2"));
};
