// The converter's speed in one process (`make bench`, through
// bench/convert_bench.py): decoding the 31999-byte benchmark document to
// UTF-8, encoding its text back, and the floor, iconv(3) converting the same
// UTF-8 text to Windows-1256. Prints one JSON line per figure: seconds per
// document, the median, least and most over the samples.
//
//   prz-convert-bench [--inputs DIR]   DIR gets document.prz and text.txt, the bytes timed
#include "convert/conversion.h"
#include "convert/report.h"
#include "tests/support/benchmark_document.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iconv.h>
#include <string>
#include <vector>

namespace {

using namespace prz::convert;

constexpr int Samples = 31;

// Seconds per run of job over Samples samples of enough runs each to take a few milliseconds.
void time(const char* name, size_t bytes, const std::function<size_t()>& job)
{
    size_t sink = 0;
    int runs = 1;
    for (;;) {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < runs; ++r) sink += job();
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > 0.005) break;
        runs *= 2;
    }
    std::vector<double> seconds;
    for (int s = 0; s < Samples; ++s) {
        const auto start = std::chrono::steady_clock::now();
        for (int r = 0; r < runs; ++r) sink += job();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("{\"name\": \"%s\", \"bytes\": %zu, \"median\": %.9f, \"min\": %.9f, \"max\": %.9f, \"check\": %zu}\n",
                name, bytes, seconds[Samples / 2], seconds.front(), seconds.back(), sink % 7);
}

// The document's text as prz-convert --to-utf8 writes it.
std::string textOf(const std::string& document)
{
    std::vector<unsigned char> work(document.size());
    std::u32string text(document.size(), U'\0');
    const Decoded d = decodeDocument(reinterpret_cast<const unsigned char*>(document.data()), document.size(),
                                     Unconvertible::Replace, work.data(), text.data(), nullptr);
    text.resize(d.textLength);
    return utf8(text);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string document = support::benchmarkDocument();
    const std::string text = textOf(document);
    if (argc == 3 && std::strcmp(argv[1], "--inputs") == 0) {
        for (const auto& [name, bytes] : {std::pair{"/document.prz", &document}, std::pair{"/text.txt", &text}}) {
            FILE* f = std::fopen((std::string(argv[2]) + name).c_str(), "wb");
            if (!f || std::fwrite(bytes->data(), 1, bytes->size(), f) != bytes->size() || std::fclose(f) != 0) return 1;
        }
        return 0;
    }

    // Decoding as --to-utf8 does it, line by line into UTF-8, with no checks beside.
    std::vector<unsigned char> work(document.size());
    std::vector<char32_t> characters(document.size() + 1);
    std::vector<unsigned char> out(4 * document.size());
    time("decode", document.size(), [&] {
        const auto* bytes = reinterpret_cast<const unsigned char*>(document.data());
        const Decoded d =
            decodeDocument(bytes, document.size(), Unconvertible::Replace, work.data(), characters.data(), nullptr);
        size_t size = 0;
        for (size_t k = 0; k < d.textLength; ++k) size += writeUtf8(characters[k], out.data() + size);
        return size;
    });

    // Encoding as prz-convert does it: read as it comes, every change reported.
    time("encode", text.size(), [&] {
        size_t at = 0;
        const Source source = [&](unsigned char* bytes, size_t size) -> long {
            const size_t n = std::min(size, text.size() - at);
            std::memcpy(bytes, text.data() + at, n);
            at += n;
            return long(n);
        };
        TextOptions options;
        options.allowLong = true;
        return textToDocument(source, options).parts[0].size();
    });

    // The floor: the same text to Windows-1256, which lacks Persian yeh,
    // Persian digits and hamza above; they are given as Arabic letters of the
    // same UTF-8 length, so that iconv converts every character.
    std::string cp1256Text = text;
    for (size_t i = 0; i + 1 < cp1256Text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(cp1256Text[i]), b1 = static_cast<unsigned char>(cp1256Text[i + 1]);
        if ((b0 == 0xDB && (b1 == 0x8C || (b1 >= 0xB0 && b1 <= 0xB9))) || (b0 == 0xD9 && b1 == 0x94)) {
            cp1256Text[i] = '\xD8';
            cp1256Text[i + 1] = '\xA8';
        }
    }
    iconv_t cd = iconv_open("WINDOWS-1256", "UTF-8");
    if (cd == iconv_t(-1)) return 1;
    std::string target(cp1256Text.size(), '\0');
    time("iconv", cp1256Text.size(), [&] {
        char* in = cp1256Text.data();
        char* to = target.data();
        size_t inLeft = cp1256Text.size(), outLeft = target.size();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &in, &inLeft, &to, &outLeft) == size_t(-1)) std::abort();
        return target.size() - outLeft;
    });
    iconv_close(cd);
    return 0;
}
