// Byte strings written on one line, as C writes them: in double quotes, \"
// and \\ escaped, every byte outside printable ASCII as \xHH. The call logs
// of the recording fake and of the stand-in browser, and the Windows tests'
// messages, all quote this way.
#pragma once

#include <cstddef>
#include <string>

namespace standin {

std::string quoted(const char* bytes, std::size_t length);
std::string quoted(const std::string& text);

}  // namespace standin
