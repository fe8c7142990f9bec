#pragma once

#include <QString>

namespace fml {

// A MathML length in px: a number with em, ex, px, pt, pc, in, cm, mm or %
// (of `percentOf`), a unitless multiplier (of `percentOf`), or a named space.
// NaN, infinities and text that is no length give `fallback`; results clamp to
// ±1000 em.
double parseLength(const QString &text, double fallback, double em, double percentOf);

} // namespace fml
