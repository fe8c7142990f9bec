#pragma once

class CBlockrunner;
class CKVRootObject;

// The engines whose objects hold moves the scene has not taken yet. A tick's
// moves and turns stay in the engine's CPendingMove when the tick ends; the
// scene takes every engine's at once when the event loop next turns (before
// it paints), so an object changes its item and the scene's index once a
// frame however many ticks ran meanwhile. Whatever reads objects other than
// an engine's own (sensing, touching, clones of others, the export) calls
// settleAll first. GUI thread only.
class CFrameMoves
{
public:
    // `engine`'s pending move is to be settled with the frame.
    static void queue(CBlockrunner *engine);
    // `engine` goes: it is no longer settled.
    static void forget(const CBlockrunner *engine);
    // Every queued engine's move put on its object now.
    static void settleAll();
    // The move of `object`'s engine, when it is queued (what the framework
    // asks before it reads an object's place).
    static void settleObject(CKVRootObject *object);
};
