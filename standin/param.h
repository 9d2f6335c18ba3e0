// An attribute of the embedding tag as written, name and value: what the
// browser hands NPP_New, in the tag's order.
#pragma once

#include <string>

namespace standin {

struct Param {
    std::string name;
    std::string value;
};

}  // namespace standin
