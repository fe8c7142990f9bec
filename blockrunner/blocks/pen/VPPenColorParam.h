#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// What the two colour-parameter blocks share: the parameter ("color",
// "saturation", "brightness", "transparency") from the field "colorParam" and
// the amount from the input COLOR_PARAM, sent as a whole number truncated
// toward zero (-2147483648 past the int range). In Scratch the menu is the
// input COLOR_PARAM and the amount the input VALUE.
class CVPPenColorParam : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPPenColorParam(CBlockrunner *engine, QObject *parent, const char *command,
                     const char *python);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    const char *m_command;
    const char *m_python;
    CVPInput m_param = CVPInput::menuInput(QStringLiteral("colorParam"));
    CVPInput m_amount = CVPInput::numberInput(QStringLiteral("COLOR_PARAM"), 0, QString());
};
