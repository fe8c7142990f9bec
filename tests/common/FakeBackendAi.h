#pragma once

// The AI endpoints of the walk's fake back end (FakeBackendMain.cpp).

#include "FakeBackend.h"

#include <QString>

namespace vmctest {

// Answers an AI request into *answer and returns true; false for any other
// path. state is the server's state folder: while <state>/ai-fail exists the
// generation, cut-out, super resolution and face requests answer code 5,
// while <state>/ai-stall exists they never answer. Super resolution answers
// the picture sent enlarged by its factor, the face services the picture
// sent a little lighter.
bool answerAiRequest(const QString &state, const FakeRequest &request, FakeAnswer *answer);

} // namespace vmctest
