// What a plug-in DLL claims, as a browser learns it before running any of
// the DLL's code: the MIMEType and FileExtents entries of its version
// resource. Several types stand apart by '|'; FileExtents has one group per
// type, in the same order, its extensions apart by ','.
#pragma once

#include <string>
#include <vector>

namespace standin {

struct Registration {
    std::vector<std::string> types;                    // lower case
    std::vector<std::vector<std::string>> extensions;  // per type, lower case, no dot
    std::string openName;                              // FileOpenName, as written
};

// From the two entries as written.
Registration parseRegistration(const std::string& mimeType, const std::string& fileExtents);

// Reads the entries from the string table of the DLL's first translation.
// Empty on success; otherwise why the DLL registers nothing.
std::string readRegistration(const std::string& dllPath, Registration& registration);

// Letter case aside.
bool claimsType(const Registration& registration, const std::string& type);
// The type a file extension (no dot) maps to; empty if none claims it.
std::string typeForExtension(const Registration& registration, const std::string& extension);

// "plugin/prz" (extension prz), for messages.
std::string describe(const Registration& registration);

}  // namespace standin
