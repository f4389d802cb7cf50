// The application object: title, the hidden application window, form creation, the message
// loop, message boxes and the default error report.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/types.h"
#include "toolkit/core/backend.h"
#include "toolkit/core/controls.h"

namespace tk {

class TForm;

class TApplication : public TComponent {
 public:
  explicit TApplication(Backend& backend);
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  void Initialize();
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // Creates a form: the reference is set as creation begins, so the form's own creation
  // handler can use it. The first form created is the main form.
  template <typename T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>();
    reference = form.get();
    T* raw = form.get();
    AdoptForm(std::move(form));
    raw->CreateFromResource(ResourceNameFor(raw->ClassName()));
  }

  // Shows the main form by the process's show command and processes messages until the
  // application is told to terminate.
  void Run();
  void ShowMainForm();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Processes messages until done() holds (modal loops, message boxes, tests).
  void ProcessMessagesUntil(const std::function<bool()>& done);

  // A modal message box owned by the application window. The program's windows are
  // disabled while it is open and the active one is activated again afterwards.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

  // Runs a message's handler: whatever escapes it is shown by the default error report and
  // the loop goes on.
  void Dispatch(const std::function<void()>& handler);
  // The default error report: the title as caption, the message (a full stop appended when
  // its last character sorts after "."), a stop icon and OK.
  void ShowException(const std::exception& error);
  static std::string ReportText(const std::string& message);

  // The running program file's full path.
  std::string ExeName() const;
  // Command-line arguments after the program's name (index 1 and up), as the platform split
  // them.
  void SetArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
  int ParamCount() const { return static_cast<int>(arguments_.size()); }
  std::string ParamStr(int index) const;

  sys::HWND Handle() const { return handle_; }
  TForm* MainForm() const { return mainForm_; }
  TForm* ActiveForm() const { return activeForm_; }
  void SetActiveForm(TForm* form) { activeForm_ = form; }
  std::vector<TForm*> Forms() const;
  // The form on screen that is shown modally, if one is: while it is, the other forms are
  // disabled, and an activation handed to one of them belongs to it.
  TForm* ModalForm() const;
  Backend& GetBackend() const { return backend_; }

  // The application window's procedure: minimise and restore are its own; every other
  // system command, the display power-off among them, goes to the default procedure.
  sys::LRESULT WindowProcedure(sys::UINT message, sys::WPARAM wParam, sys::LPARAM lParam);
  void Minimize();
  void Restore();

 private:
  void AdoptForm(std::unique_ptr<TForm> form);
  static std::string ResourceNameFor(const std::string& className);

  Backend& backend_;
  std::string title_;
  sys::HWND handle_ = nullptr;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  TForm* activeForm_ = nullptr;
  bool terminated_ = false;
  std::vector<std::string> arguments_;
};

// The one application object of the process, set while a TApplication exists.
extern TApplication* Application;

}  // namespace tk
