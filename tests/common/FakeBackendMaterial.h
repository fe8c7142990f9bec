#pragma once

// The back end's online material library: picture classes ("background",
// "sticker", "mask"), a text class, their categories and item pages (with
// "totalcount", "version" and search by a word of the items' names), the like
// and download counters, and the items' thumbnails as PNG pictures.
//
// Picture class 2 ("sticker") has category 21 with 30 items (ids "s21-0" to
// "s21-29", named "cat n" for even n and "dog n" for odd n) and category 22
// with 12; class 1 ("background") has category 11 with 14 items, class 3
// ("mask") category 31 with 6, text class 101 category 1011 with 8 texts.

#include "FakeBackend.h"

namespace vmctest {

// True when request is one of these paths; answer is then set. The counters
// live as long as the process.
bool answerMaterialRequest(const FakeRequest &request, FakeAnswer *answer);

} // namespace vmctest
