// The countdown's tick: a second off the fields with borrow, and the expiry in the tick in
// which the hours would go below zero.
#include <string>

#include "forms/Unit1.h"
#include "forms/Unit2.h"
#include "forms/shutdown_method.h"
#include "system/table.h"

using namespace tk;

namespace {

int Read(const TEdit* field) { return StrToInt(field->Text()); }
void Write(TEdit* field, int value) { field->SetText(IntToStr(value)); }

std::string UpperCase(std::string text) {
  if (!text.empty()) sys::Sys().CharUpperBuffA(text.data(), static_cast<sys::DWORD>(text.size()));
  return text;
}

}  // namespace

void TForm1::Timer1Timer(TObject* Sender) {
  Write(Edit3, Read(Edit3) - 1);
  if (Read(Edit3) >= 0) return;
  Write(Edit2, Read(Edit2) - 1);
  if (Read(Edit2) >= 0) {
    Edit3->SetText("59");
    return;
  }
  Write(Edit1, Read(Edit1) - 1);
  if (Read(Edit1) >= 0) {
    Edit2->SetText("59");
    Edit3->SetText("59");
    return;
  }

  // The time is used up.
  Edit1->SetText("0");
  Edit2->SetText("0");
  Edit3->SetText("0");
  Timer1->SetEnabled(false);
  Button2->SetEnabled(false);
  // Misspelled on purpose and kept so: users and scripts see and match this title exactly.
  SetCaption("Shuttind Down..........");
  Form2->SetCaption(UpperCase(ComboBoxMethod->Text()));
  if (Form2->ShowModal() == mrYes) {
    // Method and Force as they are now, after the dialog has closed.
    ExecutePowerAction(CheckBoxForce->Checked(), static_cast<ShutdownMethod>(ComboBoxMethod->ItemIndex() + 1));
    return;
  }
  Button2Click(Sender);
  Edit1Change(Sender);
}
