// The time fields' validation and the start and stop buttons.
#include "forms/Unit1.h"

using namespace tk;

void TForm1::Edit1Change(TObject*) {
  // While a countdown runs its own updates of the fields are not validated.
  if (Button2->Enabled()) return;

  // Any field that is not a number makes the time count as zero, silently.
  bool nonZero = false;
  try {
    nonZero = StrToInt(Edit1->Text()) != 0 || StrToInt(Edit2->Text()) != 0 || StrToInt(Edit3->Text()) != 0;
  } catch (const EConvertError&) {
    nonZero = false;
  }

  bool valid = nonZero;
  if (nonZero) {
    const int hours = StrToIntDef(Edit1->Text(), -1);
    const int minutes = StrToIntDef(Edit2->Text(), -1);
    const int seconds = StrToIntDef(Edit3->Text(), -1);
    TEdit* outOfRange = hours < 0 || hours > 99       ? Edit1
                        : minutes < 0 || minutes > 59 ? Edit2
                        : seconds < 0 || seconds > 59 ? Edit3
                                                      : nullptr;
    if (outOfRange) {
      valid = false;
      try {
        outOfRange->SetFocus();
      } catch (...) {
        // "start" is disabled all the same before the failure goes on to the caller.
        Button1->SetEnabled(false);
        throw;
      }
    }
  }
  Button1->SetEnabled(valid);
}

void TForm1::Button1Click(TObject*) {
  Edit1->SetReadOnly(true);
  Edit2->SetReadOnly(true);
  Edit3->SetReadOnly(true);
  Timer1->SetEnabled(true);
  Button1->SetEnabled(false);
  Button2->SetEnabled(true);
}

void TForm1::Button2Click(TObject*) {
  Edit1->SetReadOnly(false);
  Edit2->SetReadOnly(false);
  Edit3->SetReadOnly(false);
  Timer1->SetEnabled(false);
  // Not validated: the fields hold what the countdown left, so "start" continues from there.
  Button1->SetEnabled(true);
  Button2->SetEnabled(false);
}
