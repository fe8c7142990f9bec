#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The blocks that change or set one setting of the owner's pen. A row each: the
// command (also the Scratch opcode), which setting and the program line.
// - The size: the number input SIZE, sent as it reads (the engine truncates it
//   and keeps the pen between 1 and 1000); a number that is not finite sends
//   nothing.
// - A colour parameter ("color", "saturation", "brightness", "transparency")
//   from the field "colorParam", the amount from the input COLOR_PARAM, sent as
//   a whole number truncated toward zero (-2147483648 past the int range). In
//   Scratch the menu is the input COLOR_PARAM and the amount the input VALUE.
class CVPPenSetting : public CVPLibraryBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *command;
        bool colourParam;   // else the size
        const char *python; // %1 the module; the parameter, then the number
    };

    CVPPenSetting(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kChangeSizeBy, kSetSizeTo, kChangeColourParamBy, kSetColourParamTo;

private:
    const Kind &m_kind;
    CVPInput m_size = CVPInput::numberInput(QStringLiteral("SIZE"), 0, QString());
    CVPInput m_param = CVPInput::menuInput(QStringLiteral("colorParam"));
    CVPInput m_amount = CVPInput::numberInput(QStringLiteral("COLOR_PARAM"), 0, QString());
};
