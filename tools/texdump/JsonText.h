#pragma once
// Text in texdump's JSON lines. JSON is UTF-8 (RFC 8259), but member names, archive paths and
// paths are bytes that need not be: such a name is given with U+FFFD in place of each byte that
// is not UTF-8, and in full, byte for byte, beside it.

#include <string>

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(const std::string& text);

// text as a JSON string, quotes included; each byte that is not part of well-formed UTF-8
// becomes U+FFFD.
std::string jsonString(const std::string& text);

// "KEY":"VALUE" for an object; when value is not UTF-8, followed by "KEY_bytes":"HEX", every byte
// of it as two lower-case hex digits.
std::string jsonNameMember(const std::string& key, const std::string& value);
