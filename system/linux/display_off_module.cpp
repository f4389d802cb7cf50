/*
 * Finds, loads and keeps the display-off module. The running program's own path gives the module's
 * path, and both entry points are resolved before the table is handed out. The tables stay owned
 * here, so callers must not free them.
 */
#include "system/linux/display_off_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace sys::standin {

std::string DisplayOffModulePath(const std::string& programPath) {
  const std::filesystem::path program(programPath);
  // Worked out on the text alone: /usr/bin/app gives /usr/lib/moxel/moxel-display-off.so, whether
  // or not that file exists.
  return (program.parent_path() / ".." / "lib" / "moxel" / kDisplayOffModuleName).lexically_normal().string();
}

const DisplayOffModule* LoadDisplayOffModule(const std::string& path) {
  // Loaded once for each path and kept: a module is never unloaded while the program runs.
  static std::map<std::string, std::unique_ptr<DisplayOffModule>> loaded;
  // A null entry records a load that failed; it is returned as it is, not tried again.
  if (auto found = loaded.find(path); found != loaded.end()) return found->second.get();
  std::unique_ptr<DisplayOffModule> module;
  // RTLD_NOW makes an unresolved function fail here, not at the first call through the table.
  if (void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    module = std::make_unique<DisplayOffModule>();
    module->switchOutputsOffThroughWlroots = reinterpret_cast<WaylandOutputPower (*)()>(::dlsym(handle, kWlrootsEntry));
    module->switchDisplayOffThroughX11 = reinterpret_cast<void (*)()>(::dlsym(handle, kX11Entry));
    if (module->switchOutputsOffThroughWlroots == nullptr || module->switchDisplayOffThroughX11 == nullptr) {
      module.reset();
      ::dlclose(handle);
    }
  }
  return (loaded[path] = std::move(module)).get();
}

const DisplayOffModule* ProgramDisplayOffModule() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return nullptr;
  return LoadDisplayOffModule(DisplayOffModulePath(program.string()));
}

}  // namespace sys::standin
