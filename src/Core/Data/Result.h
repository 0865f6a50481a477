#pragma once
// The outcome of reading outside data: a value or an error text naming the file and the place.
#include <string>
#include <utility>
#include <variant>

namespace Morvek::Core::Data {

struct Error {
    std::string Text;
};

template <class T>
class Result {
public:
    Result(T value) : _v(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : _v(std::in_place_index<1>, std::move(error)) {}

    bool Ok() const { return _v.index() == 0; }
    explicit operator bool() const { return Ok(); }

    T& Value() & { return std::get<0>(_v); }
    const T& Value() const& { return std::get<0>(_v); }
    T&& Value() && { return std::get<0>(std::move(_v)); }
    T* operator->() { return &std::get<0>(_v); }
    const T* operator->() const { return &std::get<0>(_v); }
    T& operator*() & { return std::get<0>(_v); }
    const T& operator*() const& { return std::get<0>(_v); }

    const std::string& ErrorText() const { return std::get<1>(_v).Text; }

private:
    std::variant<T, Error> _v;
};

// Thrown inside the parsers only; every public Parse* catches it and returns an Error.
struct ParseFailure {
    std::string Text;
};

}
