#pragma once

// Reads one HTTP/1.1 answer from the bytes of its connection as they come: the status line,
// the header fields, and a body framed by Content-Length, by chunked coding or by the end of
// the connection. It touches no socket: it is fed bytes and says whether the answer is
// complete, needs more or is broken.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <algorithm>
#include <utility>

namespace platform {

class HttpResponseReader
{
public:
    enum class State { NeedMore, Complete, Broken };

    // Reads the next bytes of the connection. Bytes behind a complete answer are ignored.
    State feed(QByteArrayView bytes);
    // The connection has ended: an answer framed by its end is complete now, and any other
    // answer that is not complete yet is broken.
    State finish();

    State state() const;
    // The status line and the header fields are read; the body may follow.
    bool headerComplete() const { return m_phase > Phase::HeaderLines; }
    int status() const { return m_status; } // 0 until the status line is read
    // The value of the first header field of that name (any case); empty when absent.
    QByteArray header(QByteArrayView name) const;
    // The body's announced length; -1 when it is not framed by Content-Length.
    qint64 contentLength() const { return m_contentLength; }
    // The body read so far, without the chunk framing.
    const QByteArray &body() const { return m_body; }
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    // Makes room for the announced body, up to `atMost` bytes, so that it is not copied as it
    // grows. Nothing without an announced length.
    void reserveBody(qint64 atMost)
    {
        if (m_contentLength > m_body.capacity() && atMost > m_body.capacity())
            m_body.reserve(qsizetype(std::min(m_contentLength, atMost)));
    }
    QString error() const { return m_error; } // why the answer is broken

private:
    enum class Phase {
        StatusLine,
        HeaderLines,
        LengthBody,
        BodyToEnd,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        Done,
        Failed,
    };

    bool isLinePhase() const;
    qsizetype lineLimit() const;
    qsizetype takeLine(QByteArrayView bytes);
    qsizetype takeBodyBytes(QByteArrayView bytes);
    void readLine(QByteArrayView line);
    void readStatusLine(QByteArrayView line);
    void readHeaderLine(QByteArrayView line);
    void startBody();
    void readChunkSize(QByteArrayView line);
    void fail(QString why);

    Phase m_phase = Phase::StatusLine;
    QByteArray m_line; // a line not yet ended
    qsizetype m_headBytes = 0; // bytes of every status, header and trailer line so far
    bool m_anyByte = false;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_fields;
    qint64 m_contentLength = -1;
    qint64 m_remaining = 0; // of the announced body or of the current chunk
    QByteArray m_body;
    QString m_error;
};

} // namespace platform
