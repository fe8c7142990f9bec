#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporters without inputs that answer what the engine reads: one number
// (the object's position, direction or size, the mouse's position) or another
// value (the last answer typed, the days since 2000). What sets them apart is a
// row each: what is read, the program line and the Scratch opcode.
class CVPReadingReporter : public CVPLibraryBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        double (*read)(CBlockrunner &engine); // null: `answer` is read
        const char *python;                   // %1 the module
        const char *opcode;
        QVariant (*answer)(CBlockrunner &engine) = nullptr;
    };

    CVPReadingReporter(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The family's table.
    static const Kind kXPosition, kYPosition, kDirection, kHeight, kWidth, kMouseX, kMouseY,
        kTextAnswer, kDaysSince2000;

private:
    const Kind &m_kind;
};
