/*
 * Turns values into printable text and keeps the tally of failed expectations. On a mismatch
 * `equal` in the header formats both sides with `show` and hands them to `fail`, which counts the
 * failure and prints it under the case in progress. `run` sets that case's name before calling it
 * and derives the exit code from the tally.
 */
#include "tests/wine/check.h"

#include "standin/quoted.h"

#include <cstdio>

namespace check {
namespace {

int failures = 0;
const char* currentCase = "";

}  // namespace

std::string showNumber(long long value)
{
    char text[64];
    // The hexadecimal part shows the value widened to 64 bits: -1 prints as "-1
    // (0xFFFFFFFFFFFFFFFF)".
    std::snprintf(text, sizeof text, "%lld (0x%llX)", value, static_cast<unsigned long long>(value));
    return text;
}

std::string showNumber(unsigned long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%llu (0x%llX)", value, value);
    return text;
}

std::string show(bool value)
{
    return value ? "true" : "false";
}

std::string show(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

std::string show(const std::string& text)
{
    return standin::quoted(text);
}

std::string show(const char* text)
{
    // A std::string must not be built from a null pointer, so null gets its own text, without
    // quotes.
    return text ? show(std::string(text)) : "(null)";
}

std::string show(const std::wstring& text)
{
    std::string out = "L\"";
    for (wchar_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += char(c);
        } else {
            char escaped[8];
            // A backslash, "u", four digits and the terminator take 7 of the 8 bytes, as wchar_t
            // has 16 bits on Windows.
            std::snprintf(escaped, sizeof escaped, "\\u%04X", unsigned(c));
            out += escaped;
        }
    }
    return out + "\"";
}

void fail(const char* file, int line, const std::string& what, const std::string& expected, const std::string& actual)
{
    ++failures;
    std::printf("%s:%d: [%s] %s\n    expected: %s\n    actual:   %s\n", file, line, currentCase, what.c_str(),
                expected.c_str(), actual.c_str());
    std::fflush(stdout);
}

int run(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        currentCase = c.name;
        // The tally runs on across cases, so a case has failed only if it raised the count.
        const int before = failures;
        c.run();
        std::printf("%s %s\n", failures == before ? "ok    " : "FAILED", c.name);
        std::fflush(stdout);
    }
    std::printf("%d expectation(s) failed\n", failures);
    return failures == 0 ? 0 : 1;
}

}  // namespace check
