// A file's bytes read whole, written whole, or read as lines: for tests that make inputs and read
// back what the program made.
#pragma once

#include <string>
#include <vector>

#include "wire.h"

namespace testsupport {

// Empty when the file cannot be read.
wire::Bytes ReadBytes(const std::string& path);
// The same bytes as text.
std::string ReadText(const std::string& path);
// What a reader of the descriptor sees from its position on, to its end.
std::string ReadFrom(int fd);
// Replaces the file's contents; throws when they cannot be written.
void WriteBytes(const std::string& path, const wire::Bytes& bytes);
std::vector<std::string> ReadLines(const std::string& path);

}  // namespace testsupport
