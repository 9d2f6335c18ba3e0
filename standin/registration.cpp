/*
 * Turns two '|'-separated lists into parallel vectors of types and extensions, and answers lookups
 * from them. Parsing trims and lower-cases the entries once; the lookups bring just the query to
 * lower case and compare exactly, so a Registration filled by other means must hold lower case
 * too. The parser leaves openName empty for its caller to set.
 */
#include "standin/registration.h"

#include <algorithm>
#include <cctype>

namespace standin {
namespace {

std::string lower(std::string text)
{
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        // For the last part end is npos, and the huge count makes substr take the rest. Empty
        // parts are kept, so positions still match between lists.
        parts.push_back(trimmed(text.substr(start, end - start)));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

Registration parseRegistration(const std::string& mimeType, const std::string& fileExtents)
{
    Registration registration;
    const std::vector<std::string> types = split(mimeType, '|');
    const std::vector<std::string> groups = split(fileExtents, '|');
    for (size_t i = 0; i < types.size(); ++i) {
        // An empty type drops its group too: "a||b" with "x|y|z" gives a with x and b with z.
        if (types[i].empty()) continue;
        std::vector<std::string> extensions;
        if (i < groups.size())
            for (std::string e : split(groups[i], ',')) {
                if (!e.empty() && e[0] == '.') e.erase(0, 1);
                if (!e.empty()) extensions.push_back(lower(e));
            }
        registration.types.push_back(lower(types[i]));
        // Pushed even when empty: typeForExtension and describe index extensions by a type's
        // position without checking.
        registration.extensions.push_back(extensions);
    }
    return registration;
}

bool claimsType(const Registration& registration, const std::string& type)
{
    const std::string wanted = lower(trimmed(type));
    return std::find(registration.types.begin(), registration.types.end(), wanted) != registration.types.end();
}

std::string typeForExtension(const Registration& registration, const std::string& extension)
{
    const std::string wanted = lower(extension);
    // If two types claim the extension, the one listed first wins.
    for (size_t i = 0; i < registration.types.size(); ++i)
        for (const std::string& e : registration.extensions[i])
            if (e == wanted) return registration.types[i];
    return "";
}

std::string describe(const Registration& registration)
{
    std::string text;
    for (size_t i = 0; i < registration.types.size(); ++i) {
        if (i) text += ", ";
        text += "\"" + registration.types[i] + "\" (extension";
        if (registration.extensions[i].empty()) text += " none";
        for (size_t j = 0; j < registration.extensions[i].size(); ++j)
            text += (j ? ", ." : " .") + registration.extensions[i][j];
        text += ")";
    }
    return text.empty() ? "nothing" : text;
}

}  // namespace standin
