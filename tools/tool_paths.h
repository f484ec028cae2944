// Paths of the files the tools write. Directory and file name are joined
// with "/"; parts of a file name that come from the file being read are made
// safe so that nothing is ever written outside the chosen directory.
#pragma once

#include <string>
#include <string_view>

namespace zq {

// The directory part of an output path: `dir` with a "/" appended, unless it
// is empty or already ends in "/" or a backslash. Never fails.
std::string DirectoryPrefix(std::string_view dir);

// The base name of an image file: the text after its last "/" or backslash,
// up to (not including) the last "." in that text; the whole text when there
// is no ".". Never fails.
std::string ImageBaseName(std::string_view fileName);

// Makes the folder the tools write into (-D), with the folders above it,
// when it is missing. 0 (also when it exists); -14 after "DIR: cannot
// create the dump folder: REASON" on the error stream.
[[nodiscard]] int MakeDumpFolder(const std::string& dir);

// A copy of `name` (taken from a file being read) fit to be used inside a
// file name: every "/" and backslash becomes "-", and a name that is "." or
// ".." becomes "_" or "__". Never fails.
std::string SafeNamePart(std::string_view name);

}  // namespace zq
