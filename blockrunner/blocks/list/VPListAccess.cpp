/*
 * Runs, answers and exports the list blocks from one table row per kind, which decides the inputs
 * taken and the texts written. run() is the general path: it settles INDEX, then ITEM, and then
 * reads the list, changes it directly or sends a command. runStraight() and quickNumber() are
 * shortcuts that succeed only when the inputs can be answered in place; otherwise they return
 * false with no change made, and the caller can fall back on run(). Quick reporter runs are
 * counted in a local number first and charged to the engine only once a result is certain.
 */
#include "blockrunner/blocks/list/VPListAccess.h"

#include "blockrunner/blocks/BlockStep.h"
#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/blocks/data/VPDataValue.h"
#include "blockrunner/blocks/list/ListSupport.h"
#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/ProgramValueStore.h"
#include "framework/BlockEngine.h"

#include <cmath>
#include <limits>

const CVPListAccess::Row &CVPListAccess::row(Kind kind)
{
    // Indexed directly by Kind, so the rows must stay in the order of the enum; a row put in the
    // wrong place would give a block another block's opcode and inputs.
    static const Row rows[] = {
        {"list_addtolist", false, true, false, "%1.append('%2')", false, "data_addtolist"},
        {"list_deleteoflist", true, false, false, "del %1[%2]", false, "data_deleteoflist"},
        {"list_deletealloflist", false, false, false, "%1.clear()", false, "data_deletealloflist"},
        {"list_insertatlist", true, true, false, "%1.insert(%3, '%2')", false, "data_insertatlist"},
        {"list_replaceitemoflist", true, true, false, "%1.replace(%1[%3], '%2')", false,
         "data_replaceitemoflist"},
        // 0 and below ask for the first item.
        {"list_itemoflist", true, false, true, "(%1[%2])", false, "data_itemoflist"},
        {"list_itemnumoflist", false, true, true, "(%1.index('%2'))", false, "data_itemnumoflist"},
        {"list_lengthoflist", false, false, true, "(len(%1))", false, "data_lengthoflist"},
        {"list_listcontainsitem", false, true, true, "if '%2' in %1 :", false,
         "data_listcontainsitem"},
        {"list_showlist", false, false, false, "%1.show_list(%2)", true, "data_showlist"},
        {"list_hidelist", false, false, false, "%1.hide_list(%2)", true, "data_hidelist"},
    };
    return rows[kind];
}

// m_read and m_edit are worked out from m_command, and m_command from m_row, so these members must
// keep their order of declaration in the class.
CVPListAccess::CVPListAccess(Kind kind, CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
    , m_row(row(kind))
    , m_command(QLatin1String(m_row.opcode))
    , m_read(CBlockLists::readOf(m_command))
    , m_edit(ProgramListCommandOf(m_command))
{
    if (m_row.index && m_row.item)
        declare({&m_index, &m_item, &m_list});
    else if (m_row.index)
        declare({&m_index, &m_list});
    else if (m_row.item)
        declare({&m_item, &m_list});
    else
        declare({&m_list});
    // Reporters have to hand back a value, and the show and hide lines must go out as commands, so
    // only the edits can run straight.
    m_bStraightCapable = !m_row.reports && !m_row.line;
}

void CVPListAccess::parseJsonObject(QJsonObject &block)
{
    CVPLibraryBlock::parseJsonObject(block);
    if (m_row.index)
        ListSupport::readPosition(m_index);
    if (m_row.item)
        ListSupport::readItem(m_item, m_mapInputs);
}

void CVPListAccess::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                        const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // Stays -1 for the kinds that take no INDEX.
    int at = -1;
    // INDEX is settled before ITEM. A false return means a reporter is not done yet, and run()
    // leaves before anything has been read or changed.
    if (m_row.index && !position(at, done, yield, hasValue, trackGuid))
        return;
    if (m_row.item && !evaluate(m_item, done, yield, hasValue, trackGuid))
        return;
    // With no engine a reporter still finishes, answering an invalid QVariant.
    if (m_row.reports) {
        BlockStep::answer(m_pEngine ? m_pEngine->lists().read(m_listRef, m_list.literalText, m_read,
                                                              m_row.item ? m_item.text : QString(), at)
                                    : QVariant())
            .apply(done, yield, hasValue, value);
        return;
    }
    // An invalid QVariant tells the lists that this edit has no position, which differs from a
    // position of 0.
    const QVariant index = m_row.index ? QVariant(at) : QVariant();
    if (m_pEngine && !m_pEngine->commandsWatched() && !m_row.line) {
        // Nothing else hears the engine's commands: the change goes straight
        // to its lists.
        m_pEngine->lists().change(m_listRef, m_edit, m_list.literalText,
                                  m_row.item ? m_item.text : QString(), index);
    } else {
        // The command holds just the keys its row uses: an insert carries LIST, INDEX and ITEM,
        // while a clear carries LIST alone.
        const QVariant item = m_row.item ? QVariant(m_item.text) : QVariant();
        QVariantMap keys{{QStringLiteral("LIST"), m_list.literalText}};
        if (m_row.index)
            keys.insert(QStringLiteral("INDEX"), index);
        if (m_row.item)
            keys.insert(QStringLiteral("ITEM"), item);
        send(m_command, keys);
    }
    BlockStep::finished().apply(done, yield, hasValue, value);
}

// Does the whole edit in one call, or returns false before changing the list so that run() can do
// it. True means that the block is finished, which includes an inactive block with nothing to do.
bool CVPListAccess::runStraight()
{
    if (isInactive())
        return true;
    // A watched engine needs the command itself to be sent, which only run() does.
    if (!m_pEngine || m_pEngine->commandsWatched() || !m_bStraightCapable)
        return false;
    // Straight only where run() would ask no reporter to run: each input's
    // value is the literal or answered in place, and nothing is spent or
    // taken before both are known.
    static const QString noTrack; // a reporter that needs its track runs
    int runs = 0;
    int at = -1;
    if (m_row.index) {
        if (m_index.hasReporter()) {
            CVPBaseBlock *reporter = reporterOf(m_index);
            double number = 0;
            bool whole = false;
            // The number must be whole and within int before the cast below: 3.0 gives 3, while
            // 2.5, 2147483648 and NaN are refused. Converting a double outside the range of int is
            // undefined in C++.
            if (!reporter || !reporter->quickNumber(number, whole, 0, runs, noTrack) ||
                number != std::trunc(number) || std::fabs(number) > std::numeric_limits<int>::max())
                return false;
            at = int(number);
        } else {
            m_index.useLiteral();
            at = BlockValue::variantToInt(m_index.value);
        }
    }
    if (m_row.item) {
        if (m_item.hasReporter()) {
            CVPBaseBlock *reporter = reporterOf(m_item);
            if (!reporter)
                return false;
            double number = 0;
            bool whole = false;
            QVariant answer;
            if (reporter->isVariableReporter()) {
                // A variable holding a whole number gives that number (its
                // text is its digits); any other value its text.
                auto *variable = static_cast<CVPDataValue *>(reporter);
                if (variable->quickVariable(number, whole, 0, runs)) {
                    // True here means that the change is made and the runs are charged, so falling
                    // through would apply the edit twice.
                    if (changeWithNumber(number, at, runs))
                        return true;
                    // The lists did not take the number as it is, so the item goes in as text, 12
                    // as "12".
                    answer = CProgramValueStore::wholeNumberText(qint64(number));
                } else if (!variable->quickValue(answer, 0, runs)) {
                    return false;
                }
            } else if (reporter->quickNumber(number, whole, 0, runs, noTrack) && !whole) {
                if (changeWithNumber(number, at, runs))
                    return true;
                answer = number;
            } else {
                return false;
            }
            m_item.takeAnswer(answer);
        } else {
            m_item.useLiteral();
        }
    }
    // Both inputs are known by now and nothing below can refuse, so the runs counted for INDEX and
    // ITEM are charged together, once.
    m_pEngine->runs().spendQuickRuns(runs);
    m_pEngine->lists().change(m_listRef, m_edit, m_list.literalText,
                              m_row.item ? m_item.text : QString(),
                              m_row.index ? QVariant(at) : QVariant());
    return true;
}

// The caller passes the runs counted so far for both inputs. On false they remain uncharged,
// because the caller goes on to make the edit with text and charges them itself.
bool CVPListAccess::changeWithNumber(double number, int at, int runs)
{
    if (!m_pEngine->lists().changeWhole(m_listRef, m_edit, m_list.literalText, number,
                                        m_row.index ? QVariant(at) : QVariant()))
        return false;
    m_pEngine->runs().spendQuickRuns(runs);
    return true;
}

// Tries the reporter's quick answer first and falls back on evaluate(). The run count is local, so
// a quick answer that is refused, 2.5 for example, costs nothing before the full evaluation.
bool CVPListAccess::position(int &at, bool &done, bool &yield, bool &hasValue,
                             const QString &trackGuid)
{
    // A whole number answered in place gives the place its value would give
    // (a variable's digits read as that number), without making the text.
    if (CVPBaseBlock *reporter = m_index.hasReporter() ? reporterOf(m_index) : nullptr) {
        double number = 0;
        bool whole = false;
        int runs = 0;
        if (reporter->quickNumber(number, whole, 0, runs, trackGuid) &&
            number == std::trunc(number) && std::fabs(number) <= std::numeric_limits<int>::max()) {
            m_pEngine->runs().spendQuickRuns(runs);
            at = int(number);
            return true;
        }
    }
    if (!evaluate(m_index, done, yield, hasValue, trackGuid))
        return false;
    at = BlockValue::variantToInt(m_index.value);
    return true;
}

// Lets another block use this reporter's answer as a number without a full run. It charges nothing
// itself: it adds its own run to the caller's count and leaves the charging to the caller.
bool CVPListAccess::quickNumber(double &number, bool &whole, int depth, int &runs,
                                const QString &trackGuid)
{
    if ((m_read != CBlockLists::Length && m_read != CBlockLists::Item) || isInactive() ||
        !m_pEngine || !m_pEngine->runs().quickRunAllowed(this, depth, runs))
        return false;
    // A nested reporter may raise the count before a later step fails, so each failure after this
    // point puts the old count back. A count of 2 that rose to 3 for INDEX returns to 2.
    const int before = runs;
    int at = -1;
    if (m_read == CBlockLists::Item) {
        // The place as position() takes it, from a whole number answered in place.
        if (m_index.hasReporter()) {
            CVPBaseBlock *reporter = reporterOf(m_index);
            double place = 0;
            bool placeWhole = false;
            // The nested reporter gets depth + 1, so a list item whose index is itself a list item
            // is checked as one level deeper.
            if (!reporter || !reporter->quickNumber(place, placeWhole, depth + 1, runs, trackGuid) ||
                place != std::trunc(place) || std::fabs(place) > std::numeric_limits<int>::max()) {
                runs = before;
                return false;
            }
            at = int(place);
        } else {
            m_index.useLiteral();
            at = BlockValue::variantToInt(m_index.value);
        }
    }
    // Fails when the lists cannot give the answer as a whole number; the caller then has to get it
    // by a normal run.
    if (!m_pEngine->lists().readWhole(m_listRef, m_list.literalText, m_read, at, number)) {
        runs = before;
        return false;
    }
    whole = true;
    ++runs;
    return true;
}

QString CVPListAccess::code(const QString &language)
{
    // The order of the arguments fixes the placeholders: list, item, index. Without an item the
    // index moves up, so it is %2 in "del %1[%2]" but %3 in the insert pattern.
    QVector<PythonText::Slot> args{PythonText::code(m_list.literalText)};
    if (m_row.item)
        args.append(PythonText::quoted(pythonMenu(m_item, language)));
    if (m_row.index)
        args.append(pythonNumber(m_index, language));
    if (m_row.line)
        return pythonLine(language, QLatin1String(m_row.python), args);
    return pythonExpression(language, QLatin1String(m_row.python), args);
}

void CVPListAccess::toScratch(QJsonObject &blocks)
{
    QJsonObject inputs;
    QStringList exported;
    // writeInput() gets the list of exported blocks before writeBlock() does, so the inputs have
    // to be written first.
    if (m_row.item)
        writeInput(inputs, m_item, PrimText, exported);
    if (m_row.index)
        writeInput(inputs, m_index, PrimInteger, exported);
    writeBlock(blocks, QLatin1String(m_row.scratch), inputs,
               ListSupport::listField(m_pEngine, m_list.literalText), exported);
}
