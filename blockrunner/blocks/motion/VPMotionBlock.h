#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

#include <QPointF>

// What the motion blocks share: the commands that move and turn the engine's
// object, which never carry a number that is not finite, and the menu targets
// ("_random_", "_mouse_" or an object's guid) they move or turn towards.
class CVPMotionBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPMotionBlock(CBlockrunner *engine, QObject *parent);

protected:
    // "motion_goto" with the point for the object's centre; false, and nothing
    // sent, when a coordinate is not finite.
    bool sendGoto(double x, double y);
    // "motion_pointtowards" with the direction brought into 0 to 360.
    bool sendDirection(double degrees);
    // "motion_movesteps" with the steps.
    void sendSteps(double steps);

    enum class TargetOf { GoTo, Glide, Towards };
    // The point of a menu target; false when it names nothing (the point is
    // then (0, 0)). Go to takes the centre of the object's client rectangle,
    // glide and point towards the object's own position; "_random_" means a
    // random point for go to and glide only.
    bool targetPoint(const QString &target, TargetOf use, QPointF &point);
    // The target as the program text shows it.
    QString targetText(const QString &target, TargetOf use) const;
    // The menu field of the export.
    QJsonValue targetField(const QString &target, TargetOf use) const;

    // Shared forms of the simple blocks.
    void answerStep(bool &done, bool &yield, bool &hasValue);
    void answerInstant(bool &done, bool &yield, bool &hasValue);
    // A block whose export is its inputs (each a number shadow of `primitive`)
    // and no fields.
    void writeNumbers(QJsonObject &blocks, const QString &opcode,
                      std::initializer_list<const CVPInput *> inputs, int primitive = PrimNumber);
};
