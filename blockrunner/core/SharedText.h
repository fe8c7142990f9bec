#pragma once

#include <QString>

// Comparisons of the GUID texts a run passes around: most of them are the very
// strings the blocks hold, so asking first whether two are the same shared
// string saves comparing their characters.
namespace SharedText {

// Whether both are the same shared string (then equal; equal texts may still be
// other strings).
inline bool sameString(const QString &a, const QString &b)
{
    return const_cast<QString &>(a).data_ptr() == const_cast<QString &>(b).data_ptr();
}

// Equal texts, asking first whether both hold the same characters.
inline bool sameText(const QString &a, const QString &b)
{
    return sameString(a, b) || (a.size() == b.size() && a == b);
}

// `to = from`, left alone when `to` already holds `from`'s characters.
inline void assignText(QString &to, const QString &from)
{
    if (!sameString(to, from))
        to = from;
}

} // namespace SharedText
