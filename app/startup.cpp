/*
 * Runs the program on a given backend: it sets the normalized arguments, creates both forms, then
 * enters the application's loop. A std::exception from either stage goes to ShowException, and the
 * result is still 0.
 */
#include "app/startup.h"

#include <exception>
#include <vector>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "toolkit/core/application.h"

namespace moxel {

bool CreateWindows() {
  try {
    tk::Application->Initialize();
    tk::Application->SetTitle("Moxel");
    tk::Application->CreateForm(Form1);
    tk::Application->CreateForm(Form2);
    return true;
  } catch (const std::exception& error) {
    tk::Application->ShowException(error);
    return false;
  }
}

int Run(tk::Backend& backend, const std::vector<std::string>& arguments) {
  tk::TApplication application(backend);
  application.SetArguments(NormalizeArguments(arguments));
  if (CreateWindows()) {
    try {
      application.Run();
    } catch (const std::exception& error) {
      application.ShowException(error);
    }
  }
  // Reached after a failed start too, when Form1 may exist without Form2; both are cleared while
  // the local application still lives.
  Form1 = nullptr;
  Form2 = nullptr;
  return 0;
}

std::vector<std::string> NormalizeArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> result;
  for (const std::string& argument : arguments) {
    // Later arguments move up: {"", "5"} becomes {"5"}.
    if (argument.empty()) continue;
    result.push_back(argument.substr(0, kMaxArgumentLength));
  }
  return result;
}

}  // namespace moxel
