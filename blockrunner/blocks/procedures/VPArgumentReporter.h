#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockCalls.h"

// The blocks "argument_reporter_string_number" and "argument_reporter_boolean":
// the value of one argument in the innermost call of a custom block on the
// track; empty text (false for a boolean) outside any call.
class CVPArgumentReporter : public CVPBaseBlock
{
    Q_OBJECT

public:
    CVPArgumentReporter(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    // An argument that holds a number answers it in place.
    bool quickNumber(double &number, bool &whole, int depth, int &runs,
                     const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    // The argument's name: the definition's, else the block's own field.
    QString argumentName() const;

    QString m_strArgumentId;
    CBlockCalls::ArgumentSlot m_slot; // where the id stood in the frame last read
    QString m_strName;
    bool m_bBoolean = false;
    // Neither boolean nor inactive (fixed once read): a number may be answered in place.
    bool m_bQuick = false;
};
