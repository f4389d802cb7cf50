/*
 * Moves whole files between disk and memory in binary mode, so line ends and other bytes pass
 * through untranslated. Two private helpers do the stream work and throw when a file cannot be
 * opened or written; the public functions only adapt the text and byte containers to them. Text
 * therefore keeps any '\r' of its source, which the pixel-art parser strips itself.
 */
#include "file_io.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <ios>
#include <iterator>
#include <stdexcept>
#include <string>

namespace moxel::art {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot open " + path.string() + " for reading");
  }
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return content;
}

void WriteAll(const std::filesystem::path& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw std::runtime_error("cannot open " + path.string() + " for writing");
  }
  out.write(data, static_cast<std::streamsize>(size));
  // Closing flushes what is still buffered, so an error such as a full disk may show only here;
  // the check has to come after it.
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace

std::string ReadTextFile(const std::filesystem::path& path) { return ReadAll(path); }

Bytes ReadBinaryFile(const std::filesystem::path& path) {
  const std::string content = ReadAll(path);
  return Bytes(content.begin(), content.end());
}

void WriteBinaryFile(const std::filesystem::path& path, const Bytes& bytes) {
  WriteAll(path, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
  WriteAll(path, text.data(), text.size());
}

}  // namespace moxel::art
