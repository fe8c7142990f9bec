#pragma once

// Requests to an animated-image object through its special properties. Each
// request and answer travels as a Qt data stream over one byte buffer.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class CKVRootObject;
class QDataStream;

namespace vpanimated {

enum RequestId {
    ShowCostume = 5003,
    RenameCostume = 5005,
    FrameList = 5006,
    CostumePicture = 5007,
    AnimatedKind = 5008,
    DeleteCostume = 5009,
    AddBlankCostume = 5010,
    DuplicateCostume = 5011,
    AddCostumeFromFile = 5014,
    MoveCostume = 5015,
    FrameInterval = 5017,
    LoopCount = 5018,
    PictureFromFile = 5020
};

using Costume = QPair<QString, QImage>;

// A command without an answer: the request goes to the object in a read-only stream.
bool sendCommand(CKVRootObject *object, int id, const std::function<void(QDataStream &)> &request);
// A query without a request: the object writes its answer, which is read back.
bool query(CKVRootObject *object, int id, const std::function<void(QDataStream &)> &answer);
// A request with an answer over one read-write stream, rewound before the answer is read.
bool exchange(CKVRootObject *object, int id, const std::function<void(QDataStream &)> &request,
              const std::function<void(QDataStream &)> &answer, bool command = false);

// The frame list: a count, then each costume's name and picture. A list that
// fails to read anywhere reads as empty (and `ok` false).
void writeFrameList(QDataStream &stream, const QList<Costume> &costumes);
QList<Costume> readFrameList(QDataStream &stream, bool *ok = nullptr);

// The costume names of an object (empty when the list does not read).
QStringList costumeNames(CKVRootObject *object);
// The animated kind, -1 when the object answers nothing.
int animatedKind(CKVRootObject *object);

} // namespace vpanimated
