// Expectations for the Windows test programs. A failed expectation prints
// where it stands, what it checks, the value expected and the value that
// came; the program's exit code tells whether any failed.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace check {

std::string show(const std::string& text);   // quoted as C writes it, bytes outside ASCII in hex
std::string show(const std::wstring& text);  // quoted, characters outside ASCII as \uXXXX
std::string show(const char* text);
std::string show(const void* pointer);
std::string show(bool value);
std::string showNumber(long long value);
std::string showNumber(unsigned long long value);

template <class T, class = std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
std::string show(T value)
{
    if constexpr (std::is_enum_v<T>) {
        return show(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_signed_v<T>) {
        return showNumber(static_cast<long long>(value));
    } else {
        return showNumber(static_cast<unsigned long long>(value));
    }
}

// Integers compare by value, whatever their signedness.
template <class E, class A>
bool same(const E& expected, const A& actual)
{
    if constexpr (std::is_integral_v<E> && std::is_integral_v<A> && std::is_signed_v<E> != std::is_signed_v<A>) {
        if constexpr (std::is_signed_v<E>) {
            return expected >= 0 && std::make_unsigned_t<E>(expected) == actual;
        } else {
            return actual >= 0 && expected == std::make_unsigned_t<A>(actual);
        }
    } else {
        return expected == actual;
    }
}
inline bool same(const char* expected, const char* actual)
{
    return expected && actual ? std::strcmp(expected, actual) == 0 : expected == actual;
}

void fail(const char* file, int line, const std::string& what, const std::string& expected, const std::string& actual);

template <class E, class A>
bool equal(const char* file, int line, const std::string& what, const E& expected, const A& actual)
{
    if (same(expected, actual)) return true;
    fail(file, line, what, show(expected), show(actual));
    return false;
}

// One named group of expectations.
struct Case {
    const char* name;
    void (*run)();
};

// Runs the cases in order; 0 when every expectation held, else 1.
int run(std::initializer_list<Case> cases);

}  // namespace check

#define CHECK_EQ(expected, actual, what) ::check::equal(__FILE__, __LINE__, (what), (expected), (actual))
#define CHECK(condition, what) ::check::equal(__FILE__, __LINE__, (what), true, bool(condition))
