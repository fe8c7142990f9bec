#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class CVPBaseBlock;
struct CParsedBlock;

// One input of a library block: the literal the program gives (as a number and
// as the text written, or as text only) and the id of the reporter block
// plugged into it. The literal is fixed by parse(); number, text and value hold
// what the last evaluation gave (the literal when no reporter answered).
struct CVPInput
{
    enum Kind {
        Number,  // a number slot
        Text,    // a text slot
        Menu,    // a dropdown drawn as a shadow block (object, costume, key ...)
        Boolean, // a condition slot: reporter id only
        Field    // a plain dropdown without reporter
    };
    // Where the program keeps the input: its "inputs" or its "fields" object.
    enum Place { InInputs, InFields };
    // How a reporter's value replaces a number literal: only when it reads as
    // a number (Tested), or always, a value that reads as none giving 0
    // (Untested).
    enum Read { Tested, Untested };

    // A text of a family's static table (null: none) as a string made once
    // for every block that names it, instead of once a block.
    static const QString &tableText(const char *text);

    static CVPInput numberInput(const QString &name, double defaultNumber,
                           const QString &defaultText = QString(), Read read = Tested);
    static CVPInput textInput(const QString &name, const QString &defaultText = QString());
    static CVPInput menuInput(const QString &name, Place place = InFields);
    static CVPInput booleanInput(const QString &name);
    static CVPInput fieldInput(const QString &name, Place place = InFields);

    // Reads the literal and the reporter id from the block's maps. An absent
    // entry leaves the defaults; a number literal that reads as no finite
    // number leaves both the default number and the default text.
    void parse(const QVariantMap &inputs, const QVariantMap &fields);
    // The same from the entries of a block's shared parsed form, whose maps
    // the block holds.
    void parse(const CParsedBlock &parsed);
    // The map an input or field entry holds, read in place; an entry of
    // another type is converted into `converted` (an empty map: no map).
    static const QVariantMap &mapOf(const QVariant &entry, QVariantMap &converted)
    {
        if (entry.userType() == QMetaType::QVariantMap)
            return *static_cast<const QVariantMap *>(entry.constData());
        converted = entry.toMap();
        return converted;
    }
    // Back to the literal before an evaluation.
    Q_ALWAYS_INLINE void useLiteral()
    {
        // Nothing has changed since the literal was last taken: the same string
        // (held by `text`) and the same number.
        if (fromLiteral && text.data_ptr() == literalText.data_ptr() &&
            number == literalNumber)
            return;
        takeLiteral();
    }
    void takeLiteral();
    // A reporter answered `answer`: takes it as this input's value.
    void takeAnswer(const QVariant &answer);
    // takeAnswer of a text answer, taken without a variant holding it.
    void takeText(const QString &answer);
    // takeAnswer of a whole number whose text is its digits, by a number or
    // a boolean input (as its number and as its text they read alike).
    void takeWhole(double answer);

    bool hasReporter() const { return !reporter.isEmpty(); }
    // The reporter's block as last found, and the engine's block table it was found in.
    CVPBaseBlock *reporterBlock = nullptr;
    quint64 reporterTable = 0;
    // value.toDouble(), without reading the literal's text again on every run.
    double valueNumber() const { return fromLiteral ? literalValueNumber : value.toDouble(); }

    QString name;
    Kind kind = Text;
    Place place = InInputs;
    Read read = Tested;

    double literalNumber = 0;
    QString literalText;
    QString reporter;

    double number = 0;
    QString text;
    QVariant value;
    bool flag = false; // a boolean input's value
    // Whether number, text, value and flag hold the literal (nothing taken since).
    bool fromLiteral = false;
    // Whether `text` follows an answer (a block that reads only `value` clears it).
    bool textOfAnswer = true;
    double literalValueNumber = 0; // the literal value's toDouble()
    QString literalValueText;      // the literal it was read from

private:
    // Takes the literal and the reporter id an entry holds (null: none).
    void takeEntry(const QVariant *literal, const QVariant *external);
};
