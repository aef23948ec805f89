#pragma once

#include <string>
#include <vector>

namespace zelbo::test {

// Every name Windows keeps for a device, in every form it still reads as one:
// any case, any extension, blanks or dots before it or at the end.
inline std::vector<std::string> ReservedNameForms() {
    std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL"};
    for (const std::string port : {"COM", "LPT"}) {
        for (char digit = '0'; digit <= '9'; ++digit)
            devices.push_back(port + digit);
        for (const char* superscript : {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
            devices.push_back(port + superscript);
    }
    std::vector<std::string> forms;
    for (const std::string& device : devices) {
        std::string lower = device;
        for (char& c : lower)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        const std::string mixed = device.substr(0, 1) + lower.substr(1);
        for (const std::string& form :
             {device, lower + ".txt", mixed + ".TXT", device + ".", lower + "  ", mixed + " .txt",
              device + ". .", lower + ".tar.gz", device + "...txt"})
            forms.push_back(form);
    }
    return forms;
}

// Names that only look like a device's, which Windows takes as files.
inline const std::vector<std::string> kNamesLikeDevices = {
    "CONSOLE", "CON1",      "COM10.txt", "LPT",  "COM",   "NULL.txt",   "xCON",     "CO N",
    "COMx",    "AUX_1.txt", ".CON",      "PRNs", "LPT¹¹", "乱数表.txt", "nul-.txt", "COM١"};

} // namespace zelbo::test
