/*
 * Classifies an operator by its text through a chain of character-set tests, where the first match
 * sets the spacing and flags and returns. Their order therefore matters wherever sets overlap.
 * What matches no set keeps the 5/18 em defaults of OperatorInfo, with one exception for longer
 * names that are not infix.
 */
#include "layout/Operators.h"

namespace fml {

namespace {

bool in(const QString &text, const char16_t *set)
{
    // A character outside the basic plane takes two UTF-16 units, so it fails here just as a word
    // does.
    if (text.size() != 1)
        return false;
    for (const char16_t *c = set; *c; ++c)
        if (text.at(0).unicode() == *c)
            return true;
    return false;
}

} // namespace

OperatorInfo operatorInfo(const QString &text, OperatorForm form)
{
    OperatorInfo info;
    // Zero stands for text that is not one UTF-16 unit and lies outside the ranges tested below.
    const ushort c = text.size() == 1 ? text.at(0).unicode() : 0;
    // Fences and separators-like bars: no space, stretch vertically.
    if (in(text, u"()[]{}|\u2016\u27E8\u27E9\u2308\u2309\u230A\u230B\u2329\u232A\u27E6\u27E7")) {
        info.lspace = info.rspace = 0;
        info.stretchyVertical = info.symmetric = info.fence = true;
        return info;
    }
    if (in(text, u"\u2211\u220F\u2210\u22C2\u22C3\u2A00\u2A01\u2A02\u2A04\u2A06\u22C0\u22C1")) {
        info.lspace = 1.0 / 18;
        info.rspace = 3.0 / 18;
        info.largeOp = info.movableLimits = info.symmetric = true;
        return info;
    }
    if (in(text, u"\u222B\u222C\u222D\u222E\u222F\u2230\u2231\u2232\u2233\u2A0C")) {
        info.lspace = 0;
        info.rspace = 3.0 / 18;
        info.largeOp = info.integral = info.symmetric = true;
        return info;
    }
    if (c >= 0x2061 && c <= 0x2064) {
        info.lspace = info.rspace = 0;
        return info;
    }
    // Horizontal stretchy accents and arrows (arrows also take relation space).
    if (in(text, u"\u00AF\u005F\u203E\u0302\u02C6\u005E\u007E\u02DC\u02C7\u23DE\u23DF\u23B4\u23B5\u2322\u2323\u21C0\u21BC")) {
        info.lspace = info.rspace = 0;
        info.stretchyHorizontal = true;
        info.accent = true;
        return info;
    }
    // U+21C0 and U+21BC also lie in this range; the accent test above has to come first, or they
    // would get relation space and no accent flag.
    if ((c >= 0x2190 && c <= 0x21FF) || (c >= 0x27F0 && c <= 0x27FF)) {
        info.stretchyHorizontal = true;
        return info;
    }
    if (in(text, u",;")) {
        info.lspace = 0;
        info.rspace = 3.0 / 18;
        return info;
    }
    if (in(text, u"!'\u2032\u2033\u2034\u00B0\u2103\u2109%")) {
        info.lspace = info.rspace = 0;
        return info;
    }
    if (in(text, u"+-\u2212\u00B1\u2213")) {
        // A sign in front of its operand, as in -x, sits tight against it; between operands, as in
        // a - b, it gets 4/18 em on both sides.
        if (form == OperatorForm::Prefix) {
            info.lspace = info.rspace = 0;
        } else {
            info.lspace = info.rspace = 4.0 / 18;
        }
        return info;
    }
    if (in(text, u"\u00D7\u00F7\u22C5\u00B7\u2217*\u2218\u2022\u2297\u2295\u2299\u222A\u2229\u2227\u2228\u2216")) {
        info.lspace = info.rspace = 4.0 / 18;
        return info;
    }
    if (in(text, u"/")) {
        info.lspace = info.rspace = 1.0 / 18;
        return info;
    }
    if (in(text, u".\u2026\u22EF\u22EE\u22F1\u2202\u2207")) {
        info.lspace = info.rspace = 0;
        return info;
    }
    // Everything else, the relations among them, takes relation space.
    if (form != OperatorForm::Infix && text.size() > 1) {
        // A multi-character name such as "lim" in prefix form gets 0 and 3/18 em, while a single
        // "=" keeps 5/18 in any form.
        info.lspace = 0;
        info.rspace = 3.0 / 18;
    }
    return info;
}

} // namespace fml
