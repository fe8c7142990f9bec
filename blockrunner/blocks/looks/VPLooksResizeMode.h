#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_resizemode": keeps the aspect ratio when the owner's size
// changes ("lock") or not ("unlock"); any other mode does nothing. Scratch has
// no such block: it exports as a zero wait.
class CVPLooksResizeMode : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksResizeMode(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_mode = CVPInput::menuInput(QStringLiteral("RESIZE_MODE"));
};
