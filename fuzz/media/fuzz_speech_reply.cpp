// libFuzzer harness: one reply frame of the speech service, as the text-to-
// speech controller reads it. Nothing may crash; audio is there only for a
// frame read as audio, and never more than its Base64 text could hold.

#include "media/SpeechService.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray message(reinterpret_cast<const char *>(data), int(size));
    const SpeechService::Reply reply = SpeechService::readReply(message);
    if (reply.kind != SpeechService::Reply::Audio && !reply.audio.isEmpty())
        std::abort();
    if (reply.audio.size() > message.size())
        std::abort();
    return 0;
}
