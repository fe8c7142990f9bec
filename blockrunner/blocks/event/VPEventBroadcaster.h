#pragma once

#include "blockrunner/blocks/VPBaseBlock.h"

// A block that sends the broadcast its option names (or its supplying
// reporter answers): and goes on at once, or (the waiting one) once per
// execution, then waits until every receiving script has finished. The
// opcode's row in the family table gives the command, whether it waits and the
// Python call. Each opcode keeps a class of its own (a thin subclass naming
// its row).
class CVPEventBroadcaster : public CVPBaseBlock
{
    Q_OBJECT

public:
    enum Kind { Broadcast, BroadcastAndWait };

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    CVPEventBroadcaster(Kind kind, CBlockrunner *engine, QObject *parent);

private:
    struct Row
    {
        const char *opcode;
        bool waits;
        const char *python; // the module's call
    };
    static const Row &row(Kind kind);
    // The name asked of the block plugged into the option, then sent.
    void runSupplied(bool &done, bool &yield, bool &hasValue, const QString &trackGuid);
    // Sends the message (the waiting block once per execution), and tells
    // whether the block is done.
    void send(const QString &name, bool &done, bool &yield);

    const Row &m_row;
    QString m_strOptionValue;
    QString m_strOptionGUID;
    bool m_bSent = false;
};
