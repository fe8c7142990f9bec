#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// A hat without inputs or fields: its script starts when fired() says the
// event has come. It writes itself as the Scratch opcode alone and as a
// Python function of no arguments.
class CVPEventPlainHat : public CVPBaseBlock
{
    Q_OBJECT

public:
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    // `scratchOpcode` as "event_whenflagclicked", `pythonHeader` as "def when_start_clicked():".
    CVPEventPlainHat(CBlockrunner *engine, QObject *parent, const QString &scratchOpcode,
                     const QString &pythonHeader);
    // Whether the event has come (asked only with an engine).
    virtual bool fired() = 0;

private:
    const QString m_scratchOpcode;
    const QString m_pythonHeader;
};
