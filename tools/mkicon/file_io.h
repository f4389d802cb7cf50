// Whole-file reading and writing for the generators; failures throw with the path named,
// so a broken build step says which file it could not handle.
#pragma once

#include <filesystem>
#include <string>

#include "byte_order.h"

namespace moxel::art {

std::string ReadTextFile(const std::filesystem::path& path);
Bytes ReadBinaryFile(const std::filesystem::path& path);
void WriteBinaryFile(const std::filesystem::path& path, const Bytes& bytes);
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace moxel::art
