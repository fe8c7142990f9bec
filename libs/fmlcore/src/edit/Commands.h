#pragma once

#include <QString>

namespace fml {

// What a command of insertNewNode inserts: a MathML pattern whose markers the
// editor fills, or one character typed as insertSimpleText types it.
//   %S  the selection as one slot (bare atom, mrow, or an empty mrow)
//   %R  the selection as the atoms of a row (nothing when none)
//   %G  the selection as an inline group (an empty mrow when none)
//   %B  the base: the selection, else the atom before the caret unless it is
//       an operator, else an empty slot
//   %A  the same with the atom after the caret
//   %E  an empty slot
struct Command
{
    QString pattern;
    QString character; // set for the commands that type one character
    bool operatorCharacter = false;
};

// False for text that is no command (the caller then changes nothing).
bool lookUpCommand(const QString &command, Command &out);

// Table sizes of commands (1..32; "ask" gives 2 until a picker exists).
constexpr int kMaxCommandTable = 32;

} // namespace fml
