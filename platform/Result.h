#pragma once

// What a worker hands back: its answer, or the failure that took the answer's place.

#include <QString>
#include <utility>
#include <variant>

namespace platform {

// Why a piece of work failed, in words for the log; never shown to the user as it is.
struct Failure
{
    QString reason;
};

// The answer of a piece of work for which there is nothing to hand over but its success.
struct Done
{
};

// The answer `T` of a piece of work, or its failure `E` (a type with a `reason`).
template <typename T, typename E = Failure> class Result
{
public:
    Result(T value)
        : m_value(std::in_place_index<0>, std::move(value))
    { }
    Result(E failure)
        : m_value(std::in_place_index<1>, std::move(failure))
    { }

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The answer; only for a result that is ok().
    const T &value() const & { return std::get<0>(m_value); }
    T &&value() && { return std::get<0>(std::move(m_value)); }
    const T *operator->() const { return &value(); }

    // The failure; only for a result that is not ok().
    const E &failure() const { return std::get<1>(m_value); }
    const QString &reason() const { return failure().reason; }

private:
    std::variant<T, E> m_value;
};

// The failure of the exception being handled: the message of a platform::Error or the text
// of another std::exception. Call it only inside a catch block.
Failure currentFailure();

} // namespace platform
