/*
 * Holds the value of a block's input as it moves between the program's literal and a reporter's
 * answers. The factories set the defaults, parse() replaces them with what the program gives, and
 * before or after each evaluation useLiteral() or one of the take methods sets the current value.
 * fromLiteral ties these together: takeLiteral() sets it and each taken answer clears it, which
 * lets useLiteral() return early and valueNumber() use a stored number. Code that changes the
 * current value must keep that flag right.
 */
#include "blockrunner/blocks/VPInput.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/core/ParsedPrograms.h"
#include "blockrunner/core/ProgramValueStore.h"

#include <QHash>

const QString &CVPInput::tableText(const char *text)
{
    // By the text's address: a table's texts stay where they are.
    thread_local QHash<const char *, QString> made;
    // Each thread fills its own table, so no lock is needed. Equal texts at two addresses make two
    // entries, which costs memory but gives the same characters.
    auto it = made.find(text);
    if (it == made.end())
        it = made.insert(text, QString::fromLatin1(text));
    return it.value();
}

CVPInput CVPInput::numberInput(const QString &name, double defaultNumber,
                               const QString &defaultText, Read read)
{
    CVPInput in;
    in.name = name;
    in.kind = Number;
    in.read = read;
    in.literalNumber = defaultNumber;
    in.literalText = defaultText;
    // Makes number, text and value hold the default at once, so the input can be read even if
    // parse() finds no entry for it.
    in.useLiteral();
    return in;
}

CVPInput CVPInput::textInput(const QString &name, const QString &defaultText)
{
    CVPInput in;
    in.name = name;
    in.kind = Text;
    in.literalText = defaultText;
    in.useLiteral();
    return in;
}

CVPInput CVPInput::menuInput(const QString &name, Place place)
{
    CVPInput in;
    in.name = name;
    in.kind = Menu;
    in.place = place;
    // fromLiteral is still false here, so the first useLiteral() goes through takeLiteral() in
    // full.
    return in;
}

CVPInput CVPInput::booleanInput(const QString &name)
{
    CVPInput in;
    in.name = name;
    in.kind = Boolean;
    return in;
}

CVPInput CVPInput::fieldInput(const QString &name, Place place)
{
    CVPInput in;
    in.name = name;
    in.kind = Field;
    in.place = place;
    return in;
}

void CVPInput::parse(const QVariantMap &inputs, const QVariantMap &fields)
{
    reporterTable = 0; // the reporter may change
    const QVariantMap &source = place == InFields ? fields : inputs;
    const auto it = source.constFind(name);
    if (it == source.constEnd())
        return;
    // Has to live until takeEntry() returns: for an entry that is no QVariantMap, the two pointers
    // passed on point into this local map.
    QVariantMap converted;
    const QVariantMap &entry = mapOf(it.value(), converted);
    const auto literal = entry.constFind(QStringLiteral("value"));
    const auto external = entry.constFind(QStringLiteral("extern"));
    takeEntry(literal != entry.constEnd() ? &literal.value() : nullptr,
              external != entry.constEnd() ? &external.value() : nullptr);
}

void CVPInput::parse(const CParsedBlock &parsed)
{
    reporterTable = 0; // the reporter may change
    const CParsedEntry *entry = CParsedEntry::find(
        place == InFields ? parsed.fieldEntries : parsed.inputEntries, name);
    if (!entry)
        return;
    takeEntry(entry->hasValue ? &entry->value : nullptr,
              entry->hasExtern ? &entry->external : nullptr);
}

void CVPInput::takeEntry(const QVariant *literal, const QVariant *external)
{
    // Number and text change together or not at all. With a default of 10, a written \"25\" gives
    // 25 and \"25\", while \"abc\" leaves 10 and the default text.
    if (literal && kind != Boolean) {
        const QString written = BlockValue::text(*literal);
        if (kind == Number) {
            bool ok = false;
            const double read = BlockValue::toNumber(written, &ok);
            if (ok) {
                literalNumber = read;
                literalText = written;
            }
        } else {
            literalText = written;
        }
    }
    if (external && kind != Field)
        reporter = BlockValue::text(*external);
    useLiteral();
}

void CVPInput::takeLiteral()
{
    number = literalNumber;
    text = literalText;
    // A number input's value is a double and that of the other kinds a string, which decides
    // whether later answers can be written in place.
    value = kind == Number ? QVariant(literalNumber) : QVariant(literalText);
    flag = false;
    if (kind == Number) {
        // valueNumber() returns this stored number. For a text it is worked out again only when
        // the literal's characters or size differ, so \"12\" is converted to 12 once and not on
        // each return to the literal.
        literalValueNumber = literalNumber;
    } else if (literalValueText.constData() != literalText.constData() ||
               literalValueText.size() != literalText.size()) {
        literalValueNumber = value.toDouble();
        literalValueText = literalText; // held, so the same characters mean the same text
    }
    fromLiteral = true;
}

namespace {

// to = from; a number or a text over one of its own type is written in place.
void assignValue(QVariant &to, const QVariant &from)
{
    // Writing in place spares building a new variant on each run. data() detaches first, so
    // another variant sharing the old value keeps it.
    const int type = from.userType();
    if (to.userType() == type) {
        if (type == QMetaType::Double) {
            *static_cast<double *>(to.data()) = *static_cast<const double *>(from.constData());
            return;
        }
        if (type == QMetaType::QString) {
            *static_cast<QString *>(to.data()) = *static_cast<const QString *>(from.constData());
            return;
        }
    }
    to = from;
}

void assignNumber(QVariant &to, double number)
{
    if (to.userType() == QMetaType::Double)
        *static_cast<double *>(to.data()) = number;
    else
        to = number;
}

} // namespace

void CVPInput::takeAnswer(const QVariant &answer)
{
    // What an answer leaves as it is holds the literal already: a number
    // input's flag, a boolean's number and text, a text's number (and its
    // text where `textOfAnswer` is false). Answers never change those.
    switch (kind) {
    case Number:
        if (read == Untested) {
            // An Untested input takes 0 for an answer such as \"abc\", yet its text below still
            // follows the answer.
            number = BlockValue::numberOrZero(answer);
        } else if (!BlockValue::readNumber(answer, number)) {
            useLiteral(); // the literal stays
            return;
        }
        text = BlockValue::text(answer);
        assignNumber(value, number);
        fromLiteral = false;
        break;
    case Boolean:
        flag = BlockValue::toBool(answer);
        value = flag;
        fromLiteral = false;
        break;
    default:
        if (textOfAnswer)
            text = BlockValue::text(answer);
        // The answer keeps its own type here and number is not updated, so a text or menu input is
        // read as a number through valueNumber().
        assignValue(value, answer);
        fromLiteral = false;
        break;
    }
}

void CVPInput::takeText(const QString &answer)
{
    // As takeAnswer takes a variant holding the text.
    switch (kind) {
    case Number: {
        bool ok = false;
        const double read = BlockValue::toNumber(answer, &ok);
        // The local read hides the member of that name, hence this->. An Untested input goes on
        // with the number toNumber() returned.
        if (this->read == Tested && !ok) {
            useLiteral(); // the literal stays
            return;
        }
        number = read;
        text = answer;
        assignNumber(value, number);
        fromLiteral = false;
        break;
    }
    case Boolean:
        flag = BlockValue::toBool(answer);
        value = flag;
        fromLiteral = false;
        break;
    default:
        if (textOfAnswer)
            text = answer;
        if (value.userType() == QMetaType::QString)
            *static_cast<QString *>(value.data()) = answer;
        else
            value = answer;
        fromLiteral = false;
        break;
    }
}

// Only for a number or boolean input, and only for a whole number that fits qint64, as the text is
// made through that type. An answer of 5 gives a number input 5, \"5\" and 5.0; a boolean input
// gets true, and false only for 0.
void CVPInput::takeWhole(double answer)
{
    if (kind == Boolean) {
        flag = answer != 0;
        value = flag;
    } else {
        number = answer;
        text = CProgramValueStore::wholeNumberText(qint64(answer));
        assignNumber(value, number);
    }
    fromLiteral = false;
}
