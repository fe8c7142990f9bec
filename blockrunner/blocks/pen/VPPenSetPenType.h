#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "pen_setPenType": chooses the owner's pen from the known pens
// ("normal", "pencil", "marker", "spray"). The program may name a pen as a
// relative path ("pens/marker"): only its last part counts, and a text that
// names no known pen (an absolute path, a ".." part, any other name) changes
// nothing. Scratch has no pen types: it exports as a zero wait.
class CVPPenSetPenType : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPPenSetPenType(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

    // The key of the known pen a pen-type text names; false for none. The
    // empty text is the page's default pen.
    static bool penKey(const QString &type, QString &key);

private:
    QString m_strType;
    QString m_strName;
};
