#include "ParserState.h"

#include "read/DecodeJob.h"

namespace zopsd {

ParserState::ParserState() = default;

ParserState::~ParserState()
{
    // The job's threads write into the slots below: stop and join them first.
    job.reset();
}

} // namespace zopsd
