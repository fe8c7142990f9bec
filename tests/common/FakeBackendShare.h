#pragma once

// The walk server's answers for sharing real-time AI results: the user's
// share page as a QR picture (made by qrencode) and the user's avatar.

#include "FakeBackend.h"

namespace vmctest {

// True when request is one of these paths; answer is then set.
bool answerShareRequest(const FakeRequest &request, FakeAnswer *answer);

} // namespace vmctest
