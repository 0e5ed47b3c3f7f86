// The HTTP answer reader over any bytes: fed whole or in pieces it reads the same answer, once
// complete or broken it stays so, and a body framed by its length is exactly that long. The
// first byte sets the size of the pieces; the rest is the answer.

#include "fuzz/FuzzInput.h"
#include "platform/HttpResponseReader.h"

using platform::HttpResponseReader;
using State = HttpResponseReader::State;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const fuzz::Input input = fuzz::splitInput(data, size, 1);
    const QByteArrayView answer = input.pieces[0];
    const qsizetype piece = 1 + input.selector % 16;

    HttpResponseReader whole;
    whole.feed(answer);
    HttpResponseReader pieces;
    for (qsizetype at = 0; at < answer.size(); at += piece) {
        const State before = pieces.state();
        const State after = pieces.feed(answer.sliced(at, std::min(piece, answer.size() - at)));
        if (before != State::NeedMore)
            FUZZ_CHECK(after == before);
    }

    for (HttpResponseReader *reader : { &whole, &pieces }) {
        FUZZ_CHECK(reader->body().size() <= answer.size());
        FUZZ_CHECK(reader->error().isEmpty() == (reader->state() != State::Broken));
        if (reader->state() == State::Complete && reader->contentLength() >= 0)
            FUZZ_CHECK(reader->body().size() == reader->contentLength());
    }
    FUZZ_CHECK(whole.state() == pieces.state());
    FUZZ_CHECK(whole.status() == pieces.status());
    FUZZ_CHECK(whole.body() == pieces.body());
    FUZZ_CHECK(whole.error() == pieces.error());

    const State fed = whole.state();
    const QByteArray body = whole.body();
    const State ended = whole.finish();
    FUZZ_CHECK(ended != State::NeedMore);
    if (fed != State::NeedMore)
        FUZZ_CHECK(ended == fed && whole.body() == body);
    FUZZ_CHECK(pieces.finish() == ended);
    return 0;
}
