// The part of an HTML page a plug-in host reads: its title and its <embed>
// tags with their attributes, where a tag's document lies, and where each
// embed goes on the page. Plain text work, no platform calls.
#pragma once

#include "standin/param.h"

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct EmbedTag {
    std::vector<Param> attributes;  // as written, in their order, duplicates kept
    int line = 0;                   // where the tag starts, from 1
};

struct Page {
    std::string title;
    std::vector<EmbedTag> embeds;
    bool moreEmbeds = false;  // there are embeds past the first maxEmbeds
};

// Tags inside comments, scripts and styles do not count. Attribute values
// may be quoted with " or ', or unquoted; character references in them
// (&amp; &lt; &gt; &quot; &apos; &#N; &#xN;) are decoded, others kept.
// Reading ends at the first embed past `maxEmbeds`, so that a page asks for
// no more however many it holds, and its time grows with the page's length
// alone.
Page parsePage(const std::string& html, size_t maxEmbeds = SIZE_MAX);

// The first attribute of that name, letter case aside; null if none.
const std::string* attribute(const EmbedTag& tag, const std::string& name);

// The extension of a src's last path segment, lower case, without the dot,
// query and fragment left aside; empty if it has none.
std::string sourceExtension(const std::string& src);

// The local file a src names, as a Windows path: relative to the page's
// folder, absolute, or a file: URL; %XX escapes decoded. Empty, with the
// reason in `error`, for a src that names no local file (http: and the like).
std::string localPath(const std::string& pageFolder, const std::string& src, std::string& error);

// A width or height attribute: pixels ("400", "400px") or a percentage of
// `whole` ("50%"); `fallback` when missing or not a number.
int lengthValue(const std::string* value, int whole, int fallback);

}  // namespace standin
