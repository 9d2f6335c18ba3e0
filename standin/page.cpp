/*
 * Scans HTML for embed tags and the title, and turns an embed's source into a Windows path. The
 * scan is one forward walk that reads the attributes of each opening tag, so a '>' inside a quoted
 * value does not end the tag. The path functions work on strings alone and open nothing.
 */
#include "standin/page.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace standin {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char lowerChar(char c)
{
    // tolower is undefined for negative values other than EOF, which a plain char above 0x7F can
    // be.
    return char(std::tolower(static_cast<unsigned char>(c)));
}

bool sameText(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal would read past the end of a
    // shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lowerChar(x) == lowerChar(y); });
}

// Index of `word` at or after `from`, letter case aside; npos if absent.
size_t findText(const std::string& text, const std::string& word, size_t from)
{
    auto at = std::search(text.begin() + long(std::min(from, text.size())), text.end(), word.begin(), word.end(),
                          [](char x, char y) { return lowerChar(x) == lowerChar(y); });
    return at == text.end() ? std::string::npos : size_t(at - text.begin());
}

// Character references of an attribute value.
std::string decodeReferences(const std::string& text)
{
    static const struct {
        const char* name;
        char value;
    } Named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
        // A reference needs its ';' within ten characters of the '&'; otherwise the '&' is copied
        // like any other character.
        if (end == std::string::npos || end - i > 10) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, end - i - 1);
        long code = -1;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            char* stop = nullptr;
            const long value = std::strtol(digits.c_str(), &stop, hex ? 16 : 10);
            // The result must fit one byte and not be NUL: "&#65;" and "&#x41;" both give 'A',
            // while "&#0;" and "&#300;" stay as written.
            if (!digits.empty() && *stop == '\0' && value > 0 && value < 256) code = value;
        }
        for (const auto& n : Named)
            if (name == n.name) code = static_cast<unsigned char>(n.value);
        if (code < 0) {
            out += text[i];
            continue;
        }
        out += char(code);
        // Leaves i on the ';', which the loop's own step then passes.
        i = end;
    }
    return out;
}

// Reads the attributes of a tag from `at` (just after its name) to its '>';
// returns the index after the '>'.
size_t readAttributes(const std::string& html, size_t at, std::vector<Param>* attributes)
{
    const size_t n = html.size();
    for (;;) {
        while (at < n && (isSpace(html[at]) || html[at] == '/')) ++at;
        if (at >= n) return n;
        if (html[at] == '>') return at + 1;
        const size_t nameStart = at;
        while (at < n && !isSpace(html[at]) && html[at] != '/' && html[at] != '>' && html[at] != '=') ++at;
        // Without this step `at` would stay where it is and the outer loop would never end.
        if (at == nameStart) ++at;  // a stray '=': not a name
        Param attribute{html.substr(nameStart, at - nameStart), ""};
        // Looks past spaces so that "a = b" is one attribute; if no '=' follows, `at` has not
        // moved and the next word becomes an attribute of its own.
        size_t look = at;
        while (look < n && isSpace(html[look])) ++look;
        if (look < n && html[look] == '=') {
            at = look + 1;
            while (at < n && isSpace(html[at])) ++at;
            if (at < n && (html[at] == '"' || html[at] == '\'')) {
                const size_t close = html.find(html[at], at + 1);
                // An unclosed quote takes the rest of the text as its value.
                const size_t end = close == std::string::npos ? n : close;
                attribute.value = html.substr(at + 1, end - at - 1);
                at = end == n ? n : end + 1;
            } else {
                // A '/' does not end an unquoted value, so src=a/b.prz is kept whole.
                const size_t start = at;
                while (at < n && !isSpace(html[at]) && html[at] != '>') ++at;
                attribute.value = html.substr(start, at - start);
            }
            attribute.value = decodeReferences(attribute.value);
        }
        // Drops the "=" that a stray sign produced. Callers that only want the end of the tag pass
        // null.
        if (attributes && !attribute.name.empty() && attribute.name != "=") attributes->push_back(attribute);
    }
}

// The line of each place asked for, places in order: the text is counted once.
struct LineCounter {
    const std::string& text;
    size_t countedTo = 0;
    int line = 1;

    int lineAt(size_t at)
    {
        // Counts only the newlines since the previous call, so `at` must not be smaller than it
        // was then.
        line += int(std::count(text.begin() + long(countedTo), text.begin() + long(at), '\n'));
        countedTo = at;
        return line;
    }
};

std::string collapsedSpaces(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (isSpace(c)) {
            // Leading spaces are not written and a run becomes one, so at most one trailing space
            // is left to remove: " a \n b " gives "a b".
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

Page parsePage(const std::string& html, size_t maxEmbeds)
{
    Page page;
    LineCounter lines{html};
    const size_t n = html.size();
    size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        if (html.compare(at, 4, "<!--") == 0) {
            const size_t end = html.find("-->", at + 4);
            // An unclosed comment swallows the rest of the page.
            at = end == std::string::npos ? n : end + 3;
            continue;
        }
        size_t nameEnd = at + 1;
        while (nameEnd < n && std::isalnum(static_cast<unsigned char>(html[nameEnd]))) ++nameEnd;
        if (nameEnd == at + 1) {  // "</x>", "<!DOCTYPE>", "<?x?>" or a lone '<'
            ++at;
            continue;
        }
        const std::string name = html.substr(at + 1, nameEnd - at - 1);
        if (sameText(name, "embed")) {
            // Tested on meeting a further embed, so moreEmbeds means that one beyond the limit
            // exists, not just that the limit was reached. The break also ends the search for a
            // title.
            if (page.embeds.size() == maxEmbeds) {
                page.moreEmbeds = true;
                break;
            }
            EmbedTag tag;
            tag.line = lines.lineAt(at);
            at = readAttributes(html, nameEnd, &tag.attributes);
            page.embeds.push_back(tag);
        } else if (sameText(name, "script") || sameText(name, "style") || sameText(name, "title")) {
            // Raw text up to the closing tag: no tags inside count.
            const size_t open = readAttributes(html, nameEnd, nullptr);
            const size_t close = findText(html, "</" + name, open);
            const size_t end = close == std::string::npos ? n : close;
            if (sameText(name, "title") && page.title.empty())
                page.title = collapsedSpaces(decodeReferences(html.substr(open, end - open)));
            // Skips "</" and the name, 7 characters for a title, then reads on to the closing
            // tag's '>'.
            at = end == n ? n : readAttributes(html, end + 2 + name.size(), nullptr);
        } else {
            at = readAttributes(html, nameEnd, nullptr);
        }
    }
    return page;
}

// The first of several attributes with the same name wins. The pointer leads into the tag, so it
// lives no longer than the tag's list; an attribute without a value gives an empty string, not
// null.
const std::string* attribute(const EmbedTag& tag, const std::string& name)
{
    for (const Param& a : tag.attributes)
        if (sameText(a.name, name)) return &a.value;
    return nullptr;
}

namespace {

std::string withoutQueryAndFragment(const std::string& src)
{
    return src.substr(0, src.find_first_of("?#"));
}

std::string percentDecoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both hex digits must be there: "%20" becomes a space, while "100%" and "%zz" stay as
        // they are.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool hasDrive(const std::string& path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && (path[1] == ':' || path[1] == '|');
}

}  // namespace

std::string sourceExtension(const std::string& src)
{
    // The query goes first, so "a.prz?v=1.2" gives "prz" and not "2".
    const std::string path = withoutQueryAndFragment(src);
    const size_t slash = path.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the last component only, so a dot in a folder's name does not count.
    const size_t dot = last.rfind('.');
    if (dot == std::string::npos) return "";
    std::string extension = last.substr(dot + 1);
    for (char& c : extension) c = lowerChar(c);
    return extension;
}

// An empty result means failure, with the reason in `error`; on success `error` is left untouched.
std::string localPath(const std::string& pageFolder, const std::string& src, std::string& error)
{
    std::string path = withoutQueryAndFragment(src);
    const size_t colon = path.find(':');
    // A scheme needs at least two characters before the colon, so "C:" is taken for a drive.
    const bool scheme = colon != std::string::npos && colon > 1 &&
                        std::all_of(path.begin(), path.begin() + long(colon), [](char c) {
                            return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                        });
    if (scheme) {
        if (!sameText(path.substr(0, colon), "file")) {
            error = "\"" + src + "\" is no local file (only files and file: URLs are opened)";
            return "";
        }
        path = path.substr(colon + 1);
        if (path.compare(0, 2, "//") == 0) {  // file://host/path: only the local host
            const size_t slash = path.find('/', 2);
            const std::string host = path.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
            if (!host.empty() && !sameText(host, "localhost")) {
                error = "\"" + src + "\" names a file on another machine";
                return "";
            }
            path = slash == std::string::npos ? "" : path.substr(slash);
        }
        if (path.size() >= 3 && path[0] == '/' && hasDrive(path.substr(1))) path.erase(0, 1);  // /C:/x
    }
    // Decoded only after the query and scheme are split off, so a "%23" in a file name becomes '#'
    // without cutting the name short.
    path = percentDecoded(path);
    std::replace(path.begin(), path.end(), '/', '\\');
    // The order of the tests matters: a UNC path also begins with a single backslash, so it has to
    // be ruled out before the rooted case.
    if (hasDrive(path)) {
        path[1] = ':';
    } else if (path.compare(0, 2, "\\\\") == 0) {
        // a UNC path stays as it is
    } else if (!path.empty() && path[0] == '\\') {
        path = (hasDrive(pageFolder) ? pageFolder.substr(0, 2) : std::string()) + path;  // the page's drive
    } else {
        std::string folder = pageFolder;
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
        path = folder + path;
    }
    // An empty source lands here as well: joined to a page folder it leaves just the folder with
    // its trailing backslash.
    if (path.empty() || path.back() == '\\') {
        error = "\"" + src + "\" names no file";
        return "";
    }
    return path;
}

int lengthValue(const std::string* value, int whole, int fallback)
{
    if (!value) return fallback;
    const char* text = value->c_str();
    while (isSpace(*text)) ++text;
    // Requiring a digit turns away signs and words, so "-5" and "auto" give the fallback.
    if (!std::isdigit(static_cast<unsigned char>(*text))) return fallback;
    char* end = nullptr;
    // Capped before the multiplication below to keep the product small, as long has 32 bits on
    // Windows.
    const long number = std::min(std::strtol(text, &end, 10), 100000L);
    // "50%" of a whole of 640 is 640 * 50 / 100 = 320; with "50px" the unit is ignored and the
    // result is 50.
    const long pixels = *end == '%' ? long(whole) * number / 100 : number;
    return int(std::min(pixels, 8192L));
}

}  // namespace standin
