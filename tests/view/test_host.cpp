/*
 * Sets up the plug-in's host table and calls NPP_New for the tests; install has to run before
 * create, so that the plug-in finds the table.
 */
#include "tests/view/test_host.h"

#include "npapi/host_services.h"
#include "npapi/plugin_callbacks.h"

namespace testhost {
namespace {

NPNetscapeFuncs table;

}  // namespace

void install()
{
    standin::releaseAllBlocks();
    table = standin::hostTable();
    hostFuncs = &table;
}

NPError create(NPP_t& instance, const Params& params, NPSavedData* saved)
{
    std::vector<char*> names, values;
    for (const auto& [name, value] : params) {
        // The pointers refer to the strings in params, so they are good only while the caller's
        // list lives.
        names.push_back(const_cast<char*>(name.c_str()));
        values.push_back(const_cast<char*>(value.c_str()));
    }
    static char mimeType[] = "plugin/prz";
    return NPP_New(mimeType, &instance, NP_EMBED, int16_t(params.size()), names.data(), values.data(), saved);
}

}  // namespace testhost
