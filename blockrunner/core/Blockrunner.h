#pragma once

#include "blockrunner/core/BlockrunnerGlobal.h"

#include <QObject>

// The block engine of one programmed page or page object. The framework creates
// one per program, binds it to its page and document and drives it; its signal
// and slot signatures are part of the library's interface.
//
// Until the engine core lands this class only exists, so the library links and
// the framework can load it; it runs nothing.
class BLOCKRUNNER_EXPORT CBlockrunner : public QObject
{
    Q_OBJECT

public:
    explicit CBlockrunner(QObject *parent = nullptr);
    ~CBlockrunner() override;

    // False until programs can be loaded and run.
    bool isRunnable() const { return false; }
};
