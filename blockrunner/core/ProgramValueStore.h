#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>

#include <cmath>
#include <memory>
#include <vector>

class CKVRootObject;
class IDocument;

// The values engines give variables while they run, kept here and handed to
// the document (its kept values and the displays) in one batch: when the
// event loop next runs, and whenever anything outside the engines reads or
// changes a variable's value, its display, or what places a variable (the
// framework asks through SettleProgramValues). Each handed value is the one
// the document's own variable command would have made, so the document ends
// the same as if every set and change had gone to it. GUI thread only.
//
// A variable is found by its document and key; its display is the one the
// document shows it on. Resolved variables stay valid until the next settle,
// which hands everything over, forgets every variable and moves the epoch on:
// holders of a Variable pointer compare the epoch before they use it.
class CProgramValueStore
{
public:
    struct Variable
    {
        IDocument *document = nullptr;
        QString key;
        CKVRootObject *display = nullptr;
        // The value: its text, or a whole number (|n| < 1e15) whose text is
        // made when asked for.
        QString text;
        double number = 0;
        bool whole = false;
        bool hasText = true;
        bool pending = false;
        quint64 order = 0; // of the last write, so shared displays end with the latest
        bool showing = false; // the last writer of its display

        const QString &valueText();
    };

    static CProgramValueStore &instance()
    {
        // Never destroyed: the framework may ask it to settle until the process ends.
        return s_instance ? *s_instance : make();
    }
    // The text of a whole number, as QString::number writes it.
    static QString wholeNumberText(qint64 n);
    // Whether a number's text is the digits of a whole number: whole, below
    // 1e15 and not a multiple of a million (those, and 0 with its sign, the
    // toolkit writes in a shorter form, as 1e+06).
    static bool writtenAsDigits(double number)
    {
        if (!(std::fabs(number) < 1e15))
            return false;
        const qint64 whole = qint64(number); // exact below 1e15
        return double(whole) == number && whole % 1000000 != 0;
    }

    quint64 epoch() const { return m_epoch; }
    // Moves on whenever a display gets another writer.
    quint64 writersVersion() const { return m_writersVersion; }
    // Moves on with the epoch, with the writers' version and whenever
    // moved() is called: while it stands, every reference to a variable
    // resolved at it stands too.
    quint64 version() const { return m_version; }
    // What places variables changed outside the store (an engine taken up
    // for another object or page).
    void moved() { ++m_version; }
    // The variable `scope` names (as the document's variable command takes
    // it: "VALUE", "BEPAGE", "OBJGUID", "PARENTOBJGUID"), resolved now. One
    // the document keeps no value of and shows nowhere starts from what
    // `startFrom` shows (a clone's copy made by none but its first write),
    // else from `startText` (the default value of one made in the panel).
    Variable *variable(IDocument *document, const QVariantMap &scope, CKVRootObject *startFrom = nullptr,
                       const QString *startText = nullptr);
    // The variable whose value `display` shows now, when an engine wrote it
    // since the last settle; else null (the display holds its value itself).
    Variable *writerOf(CKVRootObject *display) const
    {
        return m_writers.isEmpty() ? nullptr : m_writers.value(display);
    }
    // A set or change, as the document's variable command does it.
    void set(Variable *variable, const QVariant &value);
    // set() of a variant holding `number`.
    Q_ALWAYS_INLINE void setNumber(Variable *variable, double number)
    {
        if (!isWhole(number)) {
            setOther(variable, number);
            return;
        }
        variable->number = double(qint64(number)); // -0 shows as 0
        variable->whole = true;
        variable->hasText = false;
        written(variable);
    }
    // `byNumber` is by.toDouble().
    Q_ALWAYS_INLINE void change(Variable *variable, const QVariant &by, double byNumber)
    {
        // A whole number whose sum stays whole is changed in place.
        if (variable->whole) {
            const double sum = variable->number + byNumber;
            if (isWhole(sum)) {
                variable->number = double(qint64(sum));
                variable->hasText = false;
                written(variable);
                return;
            }
        }
        changeOther(variable, by, byNumber);
    }
    // Below 1e15 (NaN and the infinities are not) a whole number survives
    // the trip through a 64-bit integer, and nothing else does.
    static bool isWhole(double n) { return std::fabs(n) < 1e15 && double(qint64(n)) == n; }
    // Hands every pending value over, forgets all variables and moves the
    // epoch on.
    void settle();
    // Hands every pending value over; every variable stays found.
    void handOver();
    // Hands the pending values of `owner`'s own variables (keys "<owner>:...")
    // to the documents' kept values, their displays left to the settle; of an
    // owner `going`, they are handed no more (all are, where one has a display).
    void handOverOf(const QString &owner, bool going);
    // True while the store reads a display or hands values over.
    bool busy() const { return m_busy; }
    // The value `display` shows, read without settling.
    bool shownText(CKVRootObject *display, QString &text);

private:
    CProgramValueStore();
    static CProgramValueStore &make();
    static CProgramValueStore *s_instance;
    void setOther(Variable *variable, double number);
    void changeOther(Variable *variable, const QVariant &by, double byNumber);
    void written(Variable *variable)
    {
        variable->order = ++m_order;
        variable->pending = true;
        if ((variable->display && !variable->showing) || !m_queued)
            writtenFurther(variable);
    }
    // The display's new writer and the hand-over to come.
    void writtenFurther(Variable *variable);

    using Key = QPair<IDocument *, QString>;
    std::vector<std::unique_ptr<Variable>> m_variables;
    QHash<Key, Variable *> m_byKey;
    QHash<CKVRootObject *, Variable *> m_writers;
    quint64 m_epoch = 1;
    quint64 m_order = 0;
    quint64 m_writersVersion = 0;
    quint64 m_version = 1; // 0 is no version
    bool m_busy = false;
    bool m_queued = false;
};
