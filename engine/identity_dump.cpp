// Writes the product's identity as the engine holds it (identity.h, faces.h,
// buttons.h), as JSON, for everything that is not C++: CMake, the installer
// and the packaging scripts (through tools/identity.py), the Python tools
// and the web viewer. engine/identity.json is its output, kept in the tree
// so that those run without a native build; `make test` checks that it is
// current (`make format-facts` writes it anew).
#include "engine/buttons.h"
#include "engine/faces.h"
#include "engine/identity.h"

#include <cstdio>

namespace {

// `text` as a JSON string.
void printString(const char* text)
{
    std::putchar('"');
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\')
            std::printf("\\%c", *c);
        else if (static_cast<unsigned char>(*c) < 0x20)
            std::printf("\\u%04x", unsigned(*c));
        else
            std::putchar(*c);
    }
    std::putchar('"');
}

// "name": "value", on a line of its own.
void printValue(const char* name, const char* value)
{
    std::printf("  \"%s\": ", name);
    printString(value);
    std::printf(",\n");
}

// One element of a list: a comma before all but the first.
const char* separator(bool& first)
{
    const char* s = first ? "" : ", ";
    first = false;
    return s;
}

// One button of the list, on a line of its own.
void printButton(bool& first, const char* command, const char* caption, int x, int width)
{
    std::printf("%s\n    {\"command\": \"%s\", \"caption\": ", first ? "" : ",", command);
    printString(caption);
    std::printf(", \"x\": %d, \"width\": %d}", x, width);
    first = false;
}

}  // namespace

int main()
{
    std::printf("{\n  \"about\": \"The product's identity as engine/ holds it; written by engine/identity_dump.cpp "
                "(make format-facts), do not edit.\",\n");
    printValue("PRODUCT_NAME", PRZ_PRODUCT_NAME);
    printValue("DESCRIPTION", PRZ_DESCRIPTION);
    printValue("VENDOR", PRZ_VENDOR);
    printValue("COPYRIGHT", PRZ_COPYRIGHT);
    printValue("TRADEMARKS", PRZ_TRADEMARKS);
    printValue("ORIGINAL_FILENAME", PRZ_ORIGINAL_FILENAME);
    printValue("VERSION_STRING", PRZ_VERSION_STRING);
    const int fixed[] = {PRZ_VERSION_FIXED};
    std::printf("  \"VERSION_FIXED\": [%d, %d, %d, %d],\n", fixed[0], fixed[1], fixed[2], fixed[3]);
    printValue("MIME_TYPE", PRZ_MIME_TYPE);
    printValue("EXTENSION", PRZ_EXTENSION);
    printValue("OPEN_DIALOG_LINE", PRZ_OPEN_DIALOG_LINE);
    printValue("LATIN_FACE", PRZ_LATIN_FACE);
    printValue("READER_NAME", PRZ_READER_NAME);
    printValue("READER_FILENAME", PRZ_READER_FILENAME);
    printValue("ADDRESS", PRZ_ADDRESS);
    printValue("CREDIT_CAPTION", PRZ_CREDIT_CAPTION);

    bool first = true;
    std::printf("  \"creditLines\": [");
#define PRZ_PRINT_LINE(text) std::printf("%s", separator(first)), printString(text);
    PRZ_CREDIT_LINES(PRZ_PRINT_LINE)
#undef PRZ_PRINT_LINE
    std::printf("],\n  \"faces\": [");
    first = true;
#define PRZ_PRINT_FACE(name) std::printf("%s", separator(first)), printString(name);
    PRZ_FACES(PRZ_PRINT_FACE)
#undef PRZ_PRINT_FACE
    std::printf("],\n  \"buttons\": [");
    first = true;
#define PRZ_PRINT_BUTTON(name, caption, x, width) printButton(first, #name, caption, x, width);
    PRZ_BUTTONS(PRZ_PRINT_BUTTON)
#undef PRZ_PRINT_BUTTON
    std::printf("\n  ]\n}\n");
    return 0;
}
