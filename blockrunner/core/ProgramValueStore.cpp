/*
 * Keeps the values of variables while engines run and passes them to the document in batches.
 * variable() resolves an entry and its starting value, set() and the change functions store either
 * a text or a whole number, and valueText() makes the number's text on demand. Writes mark the
 * entry pending and queue a settle. settle() hands over and forgets all entries, while handOver()
 * and handOverOf() keep them found. The constructor registers the framework's callbacks, and these
 * also cover the list store.
 */
#include "blockrunner/core/ProgramValueStore.h"

#include "blockrunner/core/ProgramListStore.h"
#include "blockrunner/core/ProgramStoreSettle.h"

#include "blockrunner/blocks/BlockValue.h"

#include "framework/BlockEngine.h"
#include "framework/IDocument.h"
#include "framework/KVRootObject.h"

#include <QCoreApplication>
#include <QDataStream>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kVariableValue = 5003;

// QString::number of a whole number, made in one step.
QString wholeText(qint64 n)
{
    // Room enough: a 64-bit number has at most 19 digits and a sign. The array is filled from its
    // end.
    QChar digits[24];
    int at = 24;
    // Negated as unsigned, because the lowest qint64 has no positive counterpart and negating it
    // signed would overflow.
    quint64 rest = n < 0 ? 0 - quint64(n) : quint64(n);
    // Two digits per division. For 1234 the pair 34 is written as 4, then 3, leaving 12; the lines
    // below write 2 and then 1. For 0 only the last write runs.
    while (rest >= 100) {
        const unsigned pair = unsigned(rest % 100);
        rest /= 100;
        digits[--at] = QChar(ushort('0' + pair % 10));
        digits[--at] = QChar(ushort('0' + pair / 10));
    }
    if (rest >= 10)
        digits[--at] = QChar(ushort('0' + rest % 10));
    if (rest >= 10)
        rest /= 10;
    digits[--at] = QChar(ushort('0' + rest));
    if (n < 0)
        digits[--at] = QLatin1Char('-');
    return QString(digits + at, 24 - at);
}

// Whether `n` is shown as a whole number with all its digits.
void settleAll()
{
    // While either store reads a display or hands over, nothing moves.
    CProgramValueStore &values = CProgramValueStore::instance();
    CProgramListStore &lists = CProgramListStore::instance();
    // Both flags are tested here because each store's settle() looks at its own alone; values
    // would otherwise move while a list's display is being read.
    if (lists.busy() || values.busy())
        return;
    values.settle();
    lists.settle();
}

void handOverValues()
{
    // The value store checks its own flag further down, so only the list store's needs asking
    // here.
    if (CProgramListStore::instance().busy())
        return;
    CProgramValueStore::instance().handOver();
}

void handOverValuesOf(const QString &owner, bool going)
{
    if (CProgramListStore::instance().busy())
        return;
    CProgramValueStore::instance().handOverOf(owner, going);
}

} // namespace

QString CProgramValueStore::wholeNumberText(qint64 n)
{
    return wholeText(n);
}

const QString &CProgramValueStore::Variable::valueText()
{
    // hasText is false only while a whole number below 1e15 is held, so the cast is exact.
    if (!hasText) {
        text = wholeText(qint64(number));
        hasText = true;
        BlockValue::rememberNumberText(text, number);
    }
    return text;
}

CProgramValueStore *CProgramValueStore::s_instance = nullptr;

CProgramValueStore &CProgramValueStore::make()
{
    static CProgramValueStore *store = new CProgramValueStore;
    s_instance = store;
    return *store;
}

CProgramValueStore::CProgramValueStore()
{
    // The callbacks look the stores up when they run. Asking for the list store here would loop
    // back, since making it asks for this one first.
    RegisterProgramValueSettler(&settleAll);
    RegisterProgramValueHandOver(&handOverValues);
    RegisterProgramValueHandOverOf(&handOverValuesOf);
}

CProgramValueStore::Variable *CProgramValueStore::variable(IDocument *document, const QVariantMap &scope,
                                                         CKVRootObject *startFrom, const QString *startText)
{
    if (!document)
        return nullptr;
    // Reading a display from here must not settle what is being resolved.
    const bool busy = m_busy;
    m_busy = true;
    const QString key = document->programVariableKey(scope);
    Variable *found = m_byKey.value(Key(document, key));
    if (!found) {
        auto made = std::make_unique<Variable>();
        made->document = document;
        made->key = key;
        made->display = document->programVariableDisplay(scope);
        // The variable's own display goes before startFrom as the source of a first value.
        CKVRootObject *from = made->display ? made->display : startFrom;
        const bool kept = document->keptProgramVariable(key, made->text);
        if (!kept && from) {
            // A variable writing that display holds a newer value than the display, which gets it
            // only at the hand-over.
            Variable *shown = writerOf(from);
            if (shown)
                made->text = shown->valueText();
            else
                shownText(from, made->text);
        } else if (!kept && startText) {
            // Reached only when nothing is kept and there is no display to read. Resolving alone
            // leaves the entry not pending, so a variable that is only read is never handed over.
            made->text = *startText;
        }
        found = made.get();
        m_byKey.insert(Key(document, key), found);
        m_variables.push_back(std::move(made));
    }
    m_busy = busy;
    return found;
}

void CProgramValueStore::set(Variable *variable, const QVariant &value)
{
    // Only a variant of type double takes this path; an int or a text goes through
    // ProgramVariableAfterSet(). Setting 2000000.0 keeps the number, and its text later becomes
    // 2000000.
    if (value.userType() == QMetaType::Double && isWhole(value.toDouble())) {
        variable->number = double(qint64(value.toDouble())); // -0 shows as 0
        variable->whole = true;
        variable->hasText = false;
    } else {
        variable->text = ProgramVariableAfterSet(value);
        variable->whole = false;
        variable->hasText = true;
    }
    written(variable);
}

void CProgramValueStore::setOther(Variable *variable, double number)
{
    set(variable, QVariant(number));
}

void CProgramValueStore::changeOther(Variable *variable, const QVariant &by, double byNumber)
{
    // The old value reads as its number, or as 0 when it reads as none.
    bool read = true;
    const double old = variable->whole ? variable->number
                                       : BlockValue::textToDouble(variable->text, &read);
    // Text "5" changed by 2 gives 7 and turns into a kept number. A kept 5 changed by 0.5 gives
    // 5.5, which is not whole, so the result is stored as text.
    const double sum = (read ? old : 0) + byNumber;
    if (isWhole(sum)) {
        variable->whole = true;
        variable->number = double(qint64(sum));
        variable->hasText = false;
    } else {
        // valueText() has to run while hasText still tells the truth; were the flag set first, it
        // would return the stale text from before the number.
        variable->text = ProgramVariableAfterChange(variable->valueText(), by);
        variable->whole = false;
        variable->hasText = true;
    }
    written(variable);
}

void CProgramValueStore::writtenFurther(Variable *variable)
{
    // Taking over a display also moves m_version, so whoever cached a resolved variable at the old
    // version looks again.
    if (variable->display && !variable->showing) {
        Variable *&writer = m_writers[variable->display];
        if (writer)
            writer->showing = false;
        writer = variable;
        variable->showing = true;
        ++m_writersVersion;
        ++m_version;
    }
    // Tested again because written() also comes here for a new display alone, when a settle may
    // already be queued.
    if (m_queued)
        return;
    // Handed over once the engines give the thread back.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        m_queued = true;
        QMetaObject::invokeMethod(app, [this] {
            m_queued = false;
            settle();
        }, Qt::QueuedConnection);
    }
}

bool CProgramValueStore::shownText(CKVRootObject *display, QString &text)
{
    const bool busy = m_busy;
    // The display may ask for a settle while it is read; the flag turns that request into nothing.
    m_busy = true; // reading changes nothing
    QByteArray bytes;
    bool read = false;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        read = display->GetSpecialProperty(kVariableValue, out);
    }
    m_busy = busy;
    if (!read)
        return false;
    QDataStream in(bytes);
    in >> text;
    // An answer that does not parse as a string counts as unread, too.
    return in.status() == QDataStream::Ok;
}

namespace {

void handOverVariable(CProgramValueStore::Variable &variable)
{
    variable.document->storeProgramVariable(variable.key, variable.display, variable.valueText());
}

} // namespace

void CProgramValueStore::settle()
{
    // A busy store returns without moving the epoch, and then the version must stand as well. With
    // no entries the epoch still moves.
    const quint64 epoch = m_epoch;
    SettleProgramStore(m_variables, m_byKey, m_writers, m_epoch, m_busy, &handOverVariable);
    if (m_epoch != epoch)
        ++m_version;
}

void CProgramValueStore::handOver()
{
    // Entries stay in place with `pending` cleared and the epoch unchanged, so Variable pointers
    // held by engines remain valid.
    HandOverProgramStore(m_variables, m_busy, &handOverVariable);
}

void CProgramValueStore::handOverOf(const QString &owner, bool going)
{
    if (m_busy || m_variables.empty() || owner.isEmpty())
        return;
    // The length test keeps at() in range, and the colon test ends the owner's name: for owner
    // "ab", "ab:x" matches and "abc:x" does not.
    const auto owned = [&owner](const Variable &variable) {
        return variable.pending && variable.key.size() > owner.size() &&
               variable.key.at(owner.size()) == QLatin1Char(':') && variable.key.startsWith(owner);
    };
    // A display shows a going owner's last write now, as a whole hand-over
    // shows it, in the order of all writes to it.
    if (going && std::any_of(m_variables.cbegin(), m_variables.cend(),
                             [&owned](const std::unique_ptr<Variable> &variable) {
                                 return variable->display && owned(*variable);
                             })) {
        handOver();
        return;
    }
    // Held through the loop, since a settle asked for by the document would swap m_variables out
    // from under it.
    m_busy = true;
    for (const std::unique_ptr<Variable> &variable : m_variables) {
        if (!owned(*variable))
            continue;
        // The kept value only: a display takes it with the batch, unless it goes.
        variable->document->storeProgramVariable(variable->key, nullptr, variable->valueText());
        // Reached only when none of the owner's pending variables has a display, so nothing is
        // left to deliver. Otherwise `pending` stays set and the later batch brings the value to
        // the display.
        if (going)
            variable->pending = false;
    }
    m_busy = false;
}
