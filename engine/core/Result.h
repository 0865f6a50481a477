#pragma once
// The outcome of a call that can fail: its value, or a text saying what went wrong (naming the file, the
// field or the step, so it can be logged or shown as it is). Engine calls whose callers tell failures apart
// by kind return an `Error` code instead (Error.h). Failures travel as results, never as exceptions: a
// module that calls a throwing library catches at that call and returns a result.
#include <string>
#include <utility>
#include <variant>

namespace engine {

// What went wrong. A failure type of its own (for a result that carries more than the text) has a `Text` too.
struct Failure {
    std::string Text;
};

// `return Fail("...")` from a function returning any `Result<T>`.
inline Failure Fail(std::string text) { return Failure{std::move(text)}; }

template <class T, class E = Failure>
class Result {
public:
    Result(T value) : _v(std::in_place_index<0>, std::move(value)) {}
    Result(E failure) : _v(std::in_place_index<1>, std::move(failure)) {}

    bool Ok() const { return _v.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { return std::get<0>(_v); }
    const T& Value() const& { return std::get<0>(_v); }
    T&& Value() && { return std::get<0>(std::move(_v)); }
    T* operator->() { return &std::get<0>(_v); }
    const T* operator->() const { return &std::get<0>(_v); }
    T& operator*() & { return std::get<0>(_v); }
    const T& operator*() const& { return std::get<0>(_v); }

    const E& Fault() const { return std::get<1>(_v); }
    const std::string& ErrorText() const { return Fault().Text; }

private:
    std::variant<T, E> _v;
};

// A call that has no value to give: success, or what went wrong.
template <class E>
class Result<void, E> {
public:
    Result() = default;
    Result(E failure) : _failure(std::move(failure)), _ok(false) {}

    bool Ok() const { return _ok; }
    explicit operator bool() const { return Ok(); }

    const E& Fault() const { return _failure; }
    const std::string& ErrorText() const { return _failure.Text; }

private:
    E _failure{};
    bool _ok = true;
};

// `return Ok();` from a function returning `Result<void>`.
inline Result<void> Ok() { return {}; }

} // namespace engine
