// libFuzzer harness: slice records from documents and undo data. The first
// byte picks the reader, the rest is its input:
//   0  the object stream (streamSlices)
//   1  the JSON member's "userSlice" text (loadJson)
//   2  the byte array of page-level undo (serializeSlices)
//   3  the data block of an undo command, undone and redone
// Every reader must load the sound part or nothing, never crash, and never
// allocate by a count it read.

#include "slicing/ZoSliceObj.h"
#include "slicing/commands/SliceCommand.h"

#include <framework/UndoRedo.h>

#include <QApplication>
#include <QDataStream>
#include <QJsonObject>

#include <cstdint>

namespace {

CZoSliceObj *freshSliceObject()
{
    auto *obj = new CZoSliceObj(0, false);
    obj->setSize(QSizeF(640, 480));
    obj->resetSlices();
    // Something to keep or replace.
    obj->addUserSlice(QRect(10, 10, 100, 80), true);
    obj->addUserSlice(QRect(300, 200, 50, 50), false);
    obj->computeAutoSlices();
    obj->numberSlices();
    return obj;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app)
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data + 1), int(size - 1));
    CZoSliceObj *obj = freshSliceObject();
    switch (data[0] % 4) {
    case 0: {
        QDataStream in(input);
        in.setVersion(QDataStream::Qt_5_15);
        obj->streamSlices(in, false);
        break;
    }
    case 1: {
        QJsonObject json{{QStringLiteral("sliceParam"),
                          QJsonObject{{QStringLiteral("userSlice"), QString::fromUtf8(input)}}}};
        obj->loadJson(json);
        break;
    }
    case 2: {
        QByteArray bytes = input;
        obj->serializeSlices(bytes, true);
        break;
    }
    default: {
        CUndoRedo *stack = CUndoRedo::GetInstance();
        stack->clear();
        // One command of each reader; the input replaces its data block.
        const int pick = input.isEmpty() ? 0 : quint8(input.at(0)) % 4;
        switch (pick) {
        case 0:
            obj->pushAddSliceCommand(QRect(20, 20, 40, 40), true);
            break;
        case 1:
            obj->pushMoveSliceCommand(QRect(50, 50, 40, 40), true);
            break;
        case 2:
            obj->deleteSelectedSlice();
            break;
        default:
            obj->promoteToUserSlice(obj->allSlices().value(0));
            break;
        }
        if (stack->count() > 0) {
            auto *command = dynamic_cast<CSliceCommand *>(const_cast<QUndoCommand *>(stack->command(0)));
            if (command) {
                command->data() = input.mid(1);
                stack->undo();
                stack->redo();
            }
        }
        stack->clear();
        break;
    }
    }
    // Whatever loaded must be usable.
    obj->computeAutoSlices();
    obj->numberSlices();
    obj->Release();
    return 0;
}
