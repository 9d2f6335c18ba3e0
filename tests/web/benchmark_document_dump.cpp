// Writes the benchmarks' 31999-byte document (tests/support) to standard
// output, for the web viewer's benchmark to time the same bytes.
#include "standin/benchmark_document.h"

#include <cstdio>

int main()
{
    const std::string document = standin::benchmarkDocument();
    return std::fwrite(document.data(), 1, document.size(), stdout) == document.size() ? 0 : 1;
}
