/*
 * Turns the bytes of engine data into one nested QVariantMap in a single forward pass. The main
 * loop looks at the byte under i to pick the kind of token, and finished values go through place()
 * into the innermost Frame on an explicit stack. Opening brackets push a frame, while closing ones
 * pop it and hand its content to the parent as a value. Closing the outermost dictionary fills the
 * result and ends the loop, so bytes after it are not looked at. A failure leaves the result empty
 * and a reason in why.
 */
#include "EngineDataParser.h"

#include <vector>

namespace zopsd {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

// These bytes end a name or number without needing a space, so "/A[1]" reads as the name A, an
// array, and the number 1 inside it.
bool isDelimiter(char c)
{
    return isSpace(c) || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')' || c == '/';
}

QString decodeString(const QByteArray &raw)
{
    // The marker takes two bytes and each UTF-16 unit two more: FE FF 00 41 00 42 has 6 bytes, so
    // (6 - 2) / 2 = 2 units, "AB". Surrogate pairs simply stay two units.
    if (raw.size() >= 2 && uchar(raw[0]) == 0xfe && uchar(raw[1]) == 0xff) {
        // An odd byte at the end belongs to no character and is dropped.
        const int units = (raw.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        for (int i = 0; i < units; ++i)
            text[i] = QChar(ushort((uchar(raw[2 + 2 * i]) << 8) | uchar(raw[3 + 2 * i])));
        return text;
    }
    return QString::fromLatin1(raw);
}

// One open dictionary or array, with the key waiting for its value.
struct Frame
{
    bool isMap = true;
    QVariantMap map;
    QVariantList list;
    QString key;
    // Set between reading a key and storing its value. It stays set while a nested dictionary or
    // array is open, so that container finds its key again on closing.
    bool hasKey = false;
};

} // namespace

bool EngineDataParser::parse(const QByteArray &data, QVariantMap *out, QString *why)
{
    return parse(data, Limits(), out, why);
}

bool EngineDataParser::parse(const QByteArray &data, const Limits &limits, QVariantMap *out, QString *why)
{
    // Cleared at the start as well as on failure, so the caller never sees entries from an earlier
    // parse.
    out->clear();
    auto fail = [&](const QString &text) {
        *why = text;
        out->clear();
        return false;
    };
    if (data.size() > limits.maxBytes)
        return fail(QStringLiteral("engine data of %1 bytes is over the limit").arg(data.size()));
    const char *p = data.constData();
    const int n = data.size();
    int i = 0;
    std::vector<Frame> stack;
    bool done = false;

    // Puts a finished value where the innermost frame wants it.
    auto place = [&](const QVariant &value) -> bool {
        if (stack.empty())
            return false;
        Frame &top = stack.back();
        if (!top.isMap) {
            top.list.append(value);
            return true;
        }
        if (!top.hasKey)
            return false;
        // Using up the key makes the next name a key again. A repeated key overwrites the earlier
        // value, as insert replaces it.
        top.map.insert(top.key, value);
        top.hasKey = false;
        return true;
    };
    auto open = [&](bool isMap) -> bool {
        // Limits open containers, not their total number: with maxDepth 64 the 65th one open at
        // the same time is refused.
        if (int(stack.size()) >= limits.maxDepth)
            return false;
        Frame f;
        f.isMap = isMap;
        stack.push_back(std::move(f));
        return true;
    };
    auto close = [&](bool isMap) -> bool {
        // A dictionary closed while a key still waits, as in "<< /A >>", is refused just like a
        // bracket of the wrong kind.
        if (stack.empty() || stack.back().isMap != isMap || (isMap && stack.back().hasKey))
            return false;
        Frame f = std::move(stack.back());
        // Popped before place() runs, so that the value lands in the parent and not in the frame
        // being closed.
        stack.pop_back();
        const QVariant value = isMap ? QVariant(f.map) : QVariant(f.list);
        if (stack.empty()) {
            if (!isMap)
                return false;
            *out = f.map;
            done = true;
            return true;
        }
        return place(value);
    };

    while (i < n && !done) {
        const char c = p[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '<' && i + 1 < n && p[i + 1] == '<') {
            // With an empty stack this is the root dictionary, which needs no key.
            if (!stack.empty() && stack.back().isMap && !stack.back().hasKey)
                return fail(QStringLiteral("a dictionary without its key at byte %1").arg(i));
            if (!open(true))
                return fail(QStringLiteral("engine data nested deeper than %1").arg(limits.maxDepth));
            i += 2;
        } else if (c == '>' && i + 1 < n && p[i + 1] == '>') {
            if (!close(true))
                return fail(QStringLiteral("an unmatched \">>\" at byte %1").arg(i));
            i += 2;
        } else if (c == '[') {
            if (stack.empty() || (stack.back().isMap && !stack.back().hasKey))
                return fail(QStringLiteral("an array without its key at byte %1").arg(i));
            if (!open(false))
                return fail(QStringLiteral("engine data nested deeper than %1").arg(limits.maxDepth));
            ++i;
        } else if (c == ']') {
            if (!close(false))
                return fail(QStringLiteral("an unmatched \"]\" at byte %1").arg(i));
            ++i;
        } else if (c == '/') {
            int j = i + 1;
            while (j < n && !isDelimiter(p[j]))
                ++j;
            const QByteArray name(p + i + 1, j - i - 1);
            i = j;
            if (stack.empty())
                return fail(QStringLiteral("a name outside any dictionary"));
            Frame &top = stack.back();
            // A name's role depends on its place: in "<< /A /B >>" the first is the key and the
            // second its value, while inside an array a name is a value.
            if (top.isMap && !top.hasKey) {
                top.key = QString::fromLatin1(name);
                top.hasKey = true;
            } else if (!place(name)) {
                return fail(QStringLiteral("a stray name at byte %1").arg(j));
            }
        } else if (c == '(') {
            QByteArray raw;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                // Handled before the test for ")", so an escaped parenthesis does not end the
                // string. The escapes are removed from the raw bytes first and the UTF-16 decoding
                // comes after.
                if (p[j] == '\\' && j + 1 < n) {
                    raw.append(p[j + 1]);
                    j += 2;
                    continue;
                }
                if (p[j] == ')') {
                    closed = true;
                    break;
                }
                raw.append(p[j++]);
            }
            if (!closed)
                return fail(QStringLiteral("an unterminated string at byte %1").arg(i));
            i = j + 1;
            if (!place(decodeString(raw)))
                return fail(QStringLiteral("a stray string at byte %1").arg(i));
        } else {
            int j = i;
            while (j < n && !isDelimiter(p[j]))
                ++j;
            const QByteArray token(p + i, j - i);
            // An empty token means a delimiter no branch above took, such as a lone "<" or ")".
            // Without this check i would stay put and the loop would not end.
            if (j == i)
                return fail(QStringLiteral("an unexpected byte at %1").arg(i));
            QVariant value;
            if (token == "true" || token == "false") {
                value = token == "true";
            } else {
                bool ok = false;
                if (token.contains('.')) {
                    value = token.toDouble(&ok);
                } else {
                    const qlonglong v = token.toLongLong(&ok);
                    // Whole numbers outside the int range become doubles: 3000000000 is stored as
                    // 3000000000.0 instead of wrapping.
                    value = (v >= INT_MIN && v <= INT_MAX) ? QVariant(int(v)) : QVariant(double(v));
                }
                if (!ok)
                    return fail(QStringLiteral("an unknown token at byte %1").arg(i));
            }
            if (!place(value))
                return fail(QStringLiteral("a stray value at byte %1").arg(i));
            i = j;
        }
    }
    // Also reached by empty or all-blank input, where no dictionary was ever opened.
    if (!done)
        return fail(QStringLiteral("the engine data ends inside a dictionary"));
    return true;
}

} // namespace zopsd
