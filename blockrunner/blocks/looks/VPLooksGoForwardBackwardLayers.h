#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_goforwardbackwardlayers": moves the owner NUM places towards
// the front ("forward") or the back ("backward") among its siblings; any other
// direction does nothing.
class CVPLooksGoForwardBackwardLayers : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksGoForwardBackwardLayers(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    // A reporter's value as a count of places: a number to the nearest whole number
    // (-2147483648 past the int range), a text only when it is a whole number,
    // anything else 0.
    static int wholeCount(const QVariant &value);

    CVPInput m_direction = CVPInput::fieldInput(QStringLiteral("FORWARD_BACKWARD"));
    CVPInput m_count = CVPInput::textInput(QStringLiteral("NUM"));
    int m_nCount = 1;
    QString m_strCountText;
};
