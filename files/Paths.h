#pragma once
// Small path helpers. '/', '\\' and ':' all count as separators when a path is split.

#include <string>

// folder + '/' + name (no '/' added after a trailing '/', '\\' or ':'), every '\\' turned
// into '/'; the name unchanged when the folder is empty.
std::string buildPath(const std::string& folder, const std::string& name);
// Everything up to and including the last separator; empty when there is none.
std::string getPath(const std::string& path);
// Everything after the last separator; the whole path when there is none.
std::string getFileName(const std::string& path);
// The file name cut before its first '.'.
std::string getBaseName(const std::string& path);
