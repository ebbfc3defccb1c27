#pragma once
// ASCII letter case, the one case in which extensions and archive member names are compared:
// A to Z become a to z and every other byte (UTF-8 sequences included) stays as it is.

#include <string>

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string lowerAscii(std::string text) {
    for (char& c : text) c = lowerAscii(c);
    return text;
}
