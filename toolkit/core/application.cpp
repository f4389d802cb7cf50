/*
 * Owns the program's forms and ties them to the backend, which supplies the message loop, message
 * boxes and hidden window. Run shows the main form and processes messages until Terminate sets a
 * flag. Exceptions caught by Dispatch go to ShowException and on to MessageBox, which disables the
 * forms while it is open.
 */
#include "toolkit/core/application.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "system/table.h"
#include "toolkit/core/exception.h"
#include "toolkit/core/form.h"

namespace tk {

TApplication* Application = nullptr;

namespace {

// The context is the object the constructor registered along with the window.
sys::LRESULT ApplicationWindowProcedure(void* context, sys::HWND, sys::UINT message, sys::WPARAM wParam,
                                        sys::LPARAM lParam) {
  return static_cast<TApplication*>(context)->WindowProcedure(message, wParam, lParam);
}

}  // namespace

TApplication::TApplication(Backend& backend) : backend_(backend) {
  Application = this;
  handle_ = backend_.CreateApplicationWindow(title_);
  sys::RegisterWindowProcedure(handle_, &ApplicationWindowProcedure, this);
}

TApplication::~TApplication() {
  // Done first, so that no window message reaches the object while its forms are being destroyed.
  sys::UnregisterWindowProcedure(handle_);
  activeForm_ = nullptr;
  // Forms go in reverse order of creation, each with its timers and peers.
  while (!forms_.empty()) forms_.pop_back();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  backend_.SetApplicationTitle(title);
}

std::string TApplication::ResourceNameFor(const std::string& className) {
  std::string name = className;
  // TMainForm becomes TMAINFORM. The unsigned char matters: toupper is undefined for negative
  // values.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return name;
}

// CreateForm calls this before loading the layout, so during OnCreate the form is already listed
// and, if first, the main form.
void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
  if (!mainForm_) mainForm_ = form.get();
  forms_.push_back(std::move(form));
}

// A copy, so a loop over it survives a handler that creates another form.
std::vector<TForm*> TApplication::Forms() const {
  std::vector<TForm*> list;
  for (const auto& f : forms_) list.push_back(f.get());
  return list;
}

TForm* TApplication::ModalForm() const {
  for (const auto& form : forms_)
    if (form->IsModal() && form->Visible()) return form.get();
  return nullptr;
}

void TApplication::ShowMainForm() {
  if (mainForm_) mainForm_->Show(backend_.StartupShowCommand());
}

void TApplication::Run() {
  ShowMainForm();
  ProcessMessagesUntil([this] { return terminated_; });
}

void TApplication::Terminate() {
  terminated_ = true;
  // The loop checks its condition only before each wait, so one already waiting has to be woken to
  // see the flag.
  backend_.Wake();
}

void TApplication::ProcessMessagesUntil(const std::function<bool()>& done) { backend_.ProcessMessagesUntil(done); }

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  TForm* previous = activeForm_;
  std::vector<TForm*> disabled;
  for (TForm* form : Forms()) {
    if (form->Enabled()) {
      form->SetEnabled(false);
      disabled.push_back(form);
    }
  }
  // While this is null, FocusControl only remembers a control instead of moving the focus.
  activeForm_ = nullptr;
  struct Restore {
    std::vector<TForm*>& disabled;
    TForm* previous;
    ~Restore() {
      // Enabling comes before Activate, which ignores disabled forms. This also runs if the
      // backend throws.
      for (TForm* form : disabled) form->SetEnabled(true);
      if (previous && previous->Visible()) previous->Activate();
    }
  } restore{disabled, previous};
  return backend_.MessageBox(text, caption, flags);
}

void TApplication::Dispatch(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(Exception("Unknown exception"));
  }
}

std::string TApplication::ReportText(const std::string& message) {
  // Compared as unsigned characters: a last character above 127 sorts after ".".
  if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
    return message + ".";
  return message;
}

void TApplication::ShowException(const std::exception& error) {
  MessageBox(ReportText(error.what()), title_, sys::kMbOk | sys::kMbIconError);
}

std::string TApplication::ExeName() const {
  char path[261] = {};
  const sys::DWORD length = sys::Sys().GetModuleFileNameA(nullptr, path, sizeof path);
  // A truncated path returns the full buffer size, 261, which is cut to 260 to leave out the
  // terminator. Failure returns 0 and gives an empty string.
  return std::string(path, std::min<std::size_t>(length, sizeof path - 1));
}

std::string TApplication::ParamStr(int index) const {
  if (index == 0) return ExeName();
  // Index 1 is the first stored argument; an index out of range gives an empty string.
  if (index < 1 || index > ParamCount()) return {};
  return arguments_[static_cast<std::size_t>(index - 1)];
}

sys::LRESULT TApplication::WindowProcedure(sys::UINT message, sys::WPARAM wParam, sys::LPARAM lParam) {
  if (message == sys::kWmSysCommand) {
    // Windows uses the low four bits of this value internally, so they are masked off before
    // comparing.
    switch (wParam & 0xFFF0) {
      case sys::kScMinimize:
        Minimize();
        return 0;
      case sys::kScRestore:
        Restore();
        return 0;
      default:
        break;
    }
  }
  return sys::Sys().DefWindowProcA(handle_, message, wParam, lParam);
}

void TApplication::Minimize() {
  // Only the native windows change; Visible stays true, which is how Restore finds the same forms.
  // The cast holds because HandleNeeded attaches a FormPeer to a form.
  for (TForm* form : Forms())
    if (form->Visible() && form->Peer()) static_cast<FormPeer*>(form->Peer())->Show(TShowCommand::Minimized);
}

void TApplication::Restore() {
  for (TForm* form : Forms())
    if (form->Visible() && form->Peer()) static_cast<FormPeer*>(form->Peer())->Show(TShowCommand::Normal);
}

}  // namespace tk
