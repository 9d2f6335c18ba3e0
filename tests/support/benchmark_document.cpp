#include "tests/support/benchmark_document.h"

#include "convert/tables.h"

#include <cstdint>

namespace support {
namespace {

// The letter a document byte stands for, and the byte the converter writes
// for a letter, by its tables (convert/encoding.txt); bytes below 0x80 are ASCII.
char32_t letterOf(unsigned char byte)
{
    if (byte < 0x80) return byte;
    return prz::convert::tables::byteText[byte] ? prz::convert::tables::byteText[byte] : U'\uFFFD';
}

// ASCII stays ASCII: the numbers and marks of the word lists are Latin text.
unsigned char byteOf(char32_t letter)
{
    if (letter < 0x80) return static_cast<unsigned char>(letter);
    const prz::convert::tables::CharRule& rule = prz::convert::tables::ruleOf(letter);
    return (rule.kind & prz::convert::tables::KindMask) == prz::convert::tables::Persian ? rule.bytes[0] : '?';
}

// Everyday words, among them heh with hamza (merged into one code) and lam
// with alef (merged too).
const char32_t* const persianWords[] = {
    U"این", U"که", U"از", U"به", U"در", U"با", U"را", U"است", U"برای", U"آن", U"می", U"شود",
    U"کرد", U"یک", U"هم", U"تا", U"بود", U"خود", U"شده", U"ما", U"او", U"کتاب", U"زبان",
    U"فارسی", U"نامه", U"روز", U"سال", U"خانه", U"دانشگاه", U"ایران", U"تهران", U"شهر",
    U"مردم", U"کار", U"نوشته", U"صفحه", U"متن", U"سلام", U"پیام", U"گفت", U"چه", U"لاله",
    U"کلاس", U"اسلامی", U"هوا", U"آب", U"باغ", U"گل", U"چشم", U"راه", U"ماه", U"خدا", U"دل",
    U"شعر", U"فرهنگ", U"مهر", U"پژوهش", U"تاریخ", U"جهان", U"بزرگ", U"کوچک", U"زیبا", U"خوب",
    U"همه", U"دیگر", U"وقتی", U"اگر", U"ولی", U"شما", U"میان", U"مسئله", U"سؤال", U"تأثیر",
    U"خانهء", U"نامهء", U"ژاله", U"غذا", U"ظهر", U"طلا", U"عشق", U"ضمن", U"ذهن", U"ثبت",
    U"حافظ", U"سعدی", U"مولانا", U"فردوسی", U"شاهنامه", U"گلستان", U"بوستان", U"مثنوی",
};
const char* const latinWords[] = {
    "NPAPI", "Windows", "PRZ 2.0", "GDI", "version", "Arial", "HTML", "page", "Netscape", "e-mail",
};
const char32_t* const numbers[] = {U"۱۳۷۵", U"۱۲", U"۹۸", U"۲۰۰", U"1996", U"12,500", U"3.5", U"A4"};
const char32_t* const marks[] = {U"،", U"؟", U".", U"؛"};

// xorshift32: the same words in the same order on every run.
struct Random {
    uint32_t state = 2463534242u;
    uint32_t below(uint32_t n)
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state % n;
    }
};

template <typename T, size_t N>
const T& pick(Random& random, const T (&list)[N])
{
    return list[random.below(N)];
}

void appendLetters(std::string& out, const char32_t* letters)
{
    for (; *letters; ++letters) out += char(byteOf(*letters));
}

}  // namespace

std::string benchmarkDocument()
{
    Random random;
    std::string doc;
    while (doc.size() < DocumentBytes) {
        const uint32_t words = 4 + random.below(18);  // one line of the document
        for (uint32_t w = 0; w < words; ++w) {
            if (w > 0) doc += '\xA0';
            const uint32_t kind = random.below(20);
            if (kind == 0) doc += pick(random, latinWords);
            else if (kind == 1) appendLetters(doc, pick(random, numbers));
            else appendLetters(doc, pick(random, persianWords));
            if (random.below(8) == 0) appendLetters(doc, pick(random, marks));
        }
        doc += random.below(6) == 0 ? "\r\n\r\n" : "\r\n";  // now and then an empty line
    }
    doc.resize(DocumentBytes);
    return doc;
}

std::string denseDocument()
{
    Random random;
    std::string doc;
    while (doc.size() < DocumentBytes) {
        const uint32_t words = 4 + random.below(18);
        for (uint32_t w = 0; w < words; ++w) {
            if (w > 0) doc += ' ';
            appendLetters(doc, pick(random, persianWords));
        }
        doc += '\n';
    }
    doc.resize(DocumentBytes);
    return doc;
}

std::vector<std::u32string> unicodeLines(const std::string& document)
{
    std::vector<std::u32string> lines(1);
    for (size_t i = 0; i < document.size(); ++i) {
        const unsigned char byte = document[i];
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < document.size() && document[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += letterOf(byte);
        }
    }
    return lines;
}

}  // namespace support
