// Paths and other text as the stand-in browser keeps them: UTF-8, whatever
// letters a file's name has. The system's calls get them wide; the plug-in,
// whose file calls take the ANSI code page's bytes, gets a form of the path
// that those bytes can name.
#pragma once

#include <string>
#include <vector>

namespace standin {

std::wstring widen(const std::string& utf8);
std::string utf8(const std::wstring& text);

// The program's command line as UTF-8 arguments, the program's name first.
std::vector<std::string> utf8Arguments();

// The path as the ANSI code page writes it when it holds every letter, else
// its short (8.3) form when that does; empty when neither names the file.
std::string ansiPath(const std::string& utf8Path);

}  // namespace standin
