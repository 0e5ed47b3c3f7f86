/*
 * Tests HttpResponseReader, an incremental parser of HTTP/1.x answers. It is fed bytes with
 * feed(), told of the connection's end with finish(), and reports NeedMore, Complete or Broken
 * along with the status, header fields, body and an error text. One table of cases covers framing
 * by length, by chunks and by the connection's end, interim and bodiless statuses, and malformed
 * input. Every case is read both in one piece and byte by byte, and both readings must agree.
 * Further tests check the error texts, header access, and that Complete and Broken are final.
 */
#include "platform/HttpResponseReader.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using platform::HttpResponseReader;
using State = HttpResponseReader::State;

namespace {

// fed is the state once all bytes are fed but before finish(); ended is what finish() returns.
// status stays 0 when no status line was accepted. body is what the reader holds at the end, even
// for a broken answer.
struct Case
{
    const char *what;
    QByteArray answer;
    State fed; // once every byte is fed
    State ended; // once the connection has ended too
    int status;
    QByteArray body;
};

// Shared prefixes; chunked already ends with the blank line, so cases append the chunk data
// straight after it.
const QByteArray ok = "HTTP/1.1 200 OK\r\n";
const QByteArray chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";

const std::vector<Case> &cases()
{
    // Built once on first call and then kept. A body shorter than its length is NeedMore when fed
    // and Broken only at finish. A body framed by the connection's end goes the other way,
    // NeedMore until finish makes it Complete.
    static const std::vector<Case> all = {
        { "framed by its length", ok + "Content-Length: 5\r\n\r\nhello", State::Complete,
            State::Complete, 200, "hello" },
        { "bytes behind the answer are not read", ok + "Content-Length: 2\r\n\r\nhello",
            State::Complete, State::Complete, 200, "he" },
        { "a body shorter than its length", ok + "Content-Length: 10\r\n\r\nhello", State::NeedMore,
            State::Broken, 200, "hello" },
        { "an empty body by its length", ok + "Content-Length: 0\r\n\r\n", State::Complete,
            State::Complete, 200, "" },
        { "field names in any case", ok + "content-LENGTH: 2\r\n\r\nok", State::Complete,
            State::Complete, 200, "ok" },
        { "a length repeated alike", ok + "Content-Length: 2, 2\r\nContent-Length: 2\r\n\r\nok",
            State::Complete, State::Complete, 200, "ok" },
        { "two lengths that differ", ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nok",
            State::Broken, State::Broken, 200, "" },
        { "a length that is no number", ok + "Content-Length: -1\r\n\r\n", State::Broken,
            State::Broken, 200, "" },
        { "a length beyond any size", ok + "Content-Length: 99999999999999999999\r\n\r\n",
            State::Broken, State::Broken, 200, "" },
        { "chunks with an extension and a trailer",
            chunked + "5\r\nhello\r\n6;name=value\r\n world\r\n0\r\nX-Check: 1\r\n\r\n",
            State::Complete, State::Complete, 200, "hello world" },
        { "chunk sizes in hex of any case",
            chunked + "A\r\n0123456789\r\na\r\nabcdefghij\r\n0\r\n\r\n", State::Complete,
            State::Complete, 200, "0123456789abcdefghij" },
        { "chunks ended before the last one", chunked + "5\r\nhello\r\n", State::NeedMore,
            State::Broken, 200, "hello" },
        { "chunks ended inside a chunk", chunked + "5\r\nhel", State::NeedMore, State::Broken, 200,
            "hel" },
        { "the last chunk without its empty line", chunked + "5\r\nhello\r\n0\r\n", State::NeedMore,
            State::Broken, 200, "hello" },
        { "a chunk longer than its size", chunked + "5\r\nhello!\r\n0\r\n\r\n", State::Broken,
            State::Broken, 200, "hello" },
        { "a chunk size that is no number", chunked + "5x\r\nhello\r\n", State::Broken,
            State::Broken, 200, "" },
        { "a chunk size beyond any size", chunked + "fffffffffffffffff\r\n", State::Broken,
            State::Broken, 200, "" },
        { "chunked coding over a length",
            ok + "Content-Length: 99\r\n" + chunked.sliced(ok.size()) + "2\r\nok\r\n0\r\n\r\n",
            State::Complete, State::Complete, 200, "ok" },
        { "framed by the connection's end", "HTTP/1.0 200 OK\r\n\r\nabc", State::NeedMore,
            State::Complete, 200, "abc" },
        { "another coding than chunked last", ok + "Transfer-Encoding: chunked, gzip\r\n\r\nabc",
            State::NeedMore, State::Complete, 200, "abc" },
        { "no body for 204", "HTTP/1.1 204 No Content\r\n\r\n", State::Complete, State::Complete,
            204, "" },
        { "no body for 304", "HTTP/1.1 304 Not Modified\r\nContent-Length: 9\r\n\r\n",
            State::Complete, State::Complete, 304, "" },
        { "an interim answer before the real one",
            "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno",
            State::Complete, State::Complete, 404, "no" },
        { "a switch to another protocol", "HTTP/1.1 101 Switching Protocols\r\n\r\n", State::Broken,
            State::Broken, 101, "" },
        { "line ends without carriage returns", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok",
            State::Complete, State::Complete, 200, "ok" },
        { "a status line without a reason", "HTTP/1.1 302\r\nContent-Length: 0\r\n\r\n",
            State::Complete, State::Complete, 302, "" },
        { "a line that is no field", ok + "no colon here\r\nContent-Length: 2\r\n\r\nok",
            State::Complete, State::Complete, 200, "ok" },
        { "a bare carriage return in the status line",
            "HTTP/1.1 200 OK\r\rContent-Length: 10\r\n\r\nabc", State::Broken, State::Broken, 0,
            "" },
        { "a bare carriage return in a header line", ok + "X-A: 1\rContent-Length: 10\r\n\r\nabc",
            State::Broken, State::Broken, 200, "" },
        { "a blank before the colon of a length", ok + "Content-Length : 10\r\n\r\nabc",
            State::Broken, State::Broken, 200, "" },
        { "a tab before the colon of a coding",
            ok + "Transfer-Encoding\t: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", State::Broken,
            State::Broken, 200, "" },
        { "an answer that is not HTTP", "<html><body>", State::Broken, State::Broken, 0, "" },
        { "a status that is not three digits", "HTTP/1.1 20 OK\r\n\r\n", State::Broken,
            State::Broken, 0, "" },
        { "a status below 100", "HTTP/1.1 099 Odd\r\n\r\n", State::Broken, State::Broken, 0, "" },
        { "nothing at all", "", State::NeedMore, State::Broken, 0, "" },
        { "a header cut short", ok + "Content-Le", State::NeedMore, State::Broken, 200, "" },
        { "a header too large to be one", ok + "X-Big: " + QByteArray(300 * 1024, 'a'),
            State::Broken, State::Broken, 200, "" },
    };
    return all;
}

struct Outcome
{
    State fed;
    State ended;
    int status;
    QByteArray body;
};

// Feeds the answer in slices of piece bytes, the last one possibly shorter: 7 bytes with piece 3
// go in as 3, 3 and 1. An empty answer feeds nothing, so only finish() is judged.
Outcome read(const QByteArray &answer, qsizetype piece)
{
    HttpResponseReader reader;
    for (qsizetype at = 0; at < answer.size(); at += piece)
        reader.feed(QByteArrayView(answer).sliced(at, std::min(piece, answer.size() - at)));
    // The state is read before finish(), so the table can check both stages.
    const State fed = reader.state();
    const State ended = reader.finish();
    return { fed, ended, reader.status(), reader.body() };
}

TEST(HttpResponseReader, reads_each_answer_alike_whole_or_byte_by_byte)
{
    for (const Case &c : cases()) {
        // answer.size() + 1 sends everything in one slice and 1 sends single bytes. For an empty
        // answer both passes are 1 and feed nothing.
        for (const qsizetype piece : { c.answer.size() + 1, qsizetype(1) }) {
            const Outcome o = read(c.answer, std::max<qsizetype>(piece, 1));
            const std::string label = std::string(c.what) + (piece == 1 ? ", by bytes" : "");
            EXPECT_EQ(o.fed, c.fed) << label;
            EXPECT_EQ(o.ended, c.ended) << label;
            EXPECT_EQ(o.status, c.status) << label;
            EXPECT_EQ(o.body, c.body) << label;
        }
    }
}

TEST(HttpResponseReader, says_why_an_answer_is_broken_and_nothing_when_it_is_not)
{
    HttpResponseReader whole;
    whole.feed(QByteArray(ok + "Content-Length: 2\r\n\r\nok"));
    // A whole answer leaves the error text empty.
    EXPECT_TRUE(whole.error().isEmpty());

    HttpResponseReader cut;
    cut.feed(QByteArray(ok + "Content-Length: 10\r\n\r\nhello"));
    // A short body is no error while more may still come. finish() then reports the 5 missing
    // bytes: 10 announced minus 5 received.
    EXPECT_TRUE(cut.error().isEmpty());
    cut.finish();
    EXPECT_EQ(
        cut.error(), QStringLiteral("The connection closed 5 bytes before the end of the body"));

    HttpResponseReader silent;
    // finish() with nothing fed reports that no answer came at all.
    silent.finish();
    EXPECT_EQ(silent.error(), QStringLiteral("The server closed the connection without an answer"));
}

TEST(HttpResponseReader, gives_header_fields_and_the_announced_length)
{
    HttpResponseReader reader;
    // The continuation line that starts with blanks joins X-Folded with one space, and blanks
    // around the length are trimmed.
    reader.feed(QByteArray(
        ok + "Location: /next\r\nX-Folded: one\r\n  two\r\nContent-Length:  3 \r\n\r\n"));
    EXPECT_TRUE(reader.headerComplete());
    // Field lookup ignores the name's case; a missing field gives an empty array.
    EXPECT_EQ(reader.header("location"), QByteArray("/next"));
    EXPECT_EQ(reader.header("X-Folded"), QByteArray("one two"));
    EXPECT_EQ(reader.header("Missing"), QByteArray());
    EXPECT_EQ(reader.contentLength(), 3);
    // The header is complete and the length is known, but no body bytes came yet, so more are
    // needed.
    EXPECT_EQ(reader.state(), State::NeedMore);

    HttpResponseReader unframed;
    unframed.feed(chunked);
    // Chunked framing announces no length, which shows as -1.
    EXPECT_EQ(unframed.contentLength(), -1);
}

TEST(HttpResponseReader, stays_complete_or_broken_whatever_follows)
{
    HttpResponseReader complete;
    complete.feed(QByteArray(ok + "Content-Length: 2\r\n\r\nok"));
    // Bytes after a complete answer change nothing, not even the status; feed returns the state it
    // keeps.
    EXPECT_EQ(complete.feed("HTTP/1.1 500 Oops\r\n\r\n"), State::Complete);
    EXPECT_EQ(complete.finish(), State::Complete);
    EXPECT_EQ(complete.status(), 200);
    // takeBody hands over the body of the first answer only.
    EXPECT_EQ(complete.takeBody(), QByteArray("ok"));

    HttpResponseReader broken;
    broken.feed("garbage");
    // Once broken, a valid answer fed later cannot repair the reader.
    EXPECT_EQ(broken.feed(QByteArray(ok + "Content-Length: 2\r\n\r\nok")), State::Broken);
    EXPECT_EQ(broken.finish(), State::Broken);
}

} // namespace
