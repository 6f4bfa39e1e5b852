#pragma once
// The outcome of reading outside input (a message, a file, a call): a value, or the reason it was
// refused. Every subsystem that reads outside input has its own error enum and a Describe function
// for it; the reason travels to the log once and, where a message is shown, to the user. Shaped like
// std::optional so callers test and dereference it the same way.

#include <utility>
#include <variant>

namespace tavlero::errors {

template <class T, class E> class Result {
public:
    using Error = E;

    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_state(std::in_place_index<1>, error) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    // Only call these after checking has_value().
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only call this when has_value() is false.
    E error() const { return std::get<1>(m_state); }

private:
    std::variant<T, E> m_state;
};

// For operations that give nothing back but may be refused.
struct Done {};

} // namespace tavlero::errors
