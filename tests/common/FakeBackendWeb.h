#pragma once

// The window's own REST calls on the walk's fake back end (FakeBackendMain.cpp).

#include "FakeBackend.h"

namespace vmctest {

// Answers a REST call of the window into *answer and returns true; false for
// any other path. The operation report hands out the temporary token
// "walk-temp-token"; the like list names "walk-liked"; the usage upload, the
// records, the picture uploads and the feedback form are accepted.
bool answerWebRequest(const FakeRequest &request, FakeAnswer *answer);

} // namespace vmctest
