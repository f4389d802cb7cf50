// The confirmation dialog: ten more seconds before the method is carried out.
#pragma once

#include <string>

#include "toolkit/toolkit.h"

class TForm2 : public tk::TForm {
 public:
  TForm2();
  std::string ClassName() const override { return "TForm2"; }

  // The controls, named as in resources/layouts/TForm2.layout.in, which creates them.
  tk::TButton* Button1 = nullptr;  // "Shutdown now!": carry the method out at once
  tk::TButton* Button2 = nullptr;  // "Cancel", also Escape: the method is not carried out
  // "System has been shutted down after:", misspelled on purpose and kept so: users and
  // scripts see and match the text exactly as it is.
  tk::TLabel* Label1 = nullptr;
  tk::TLabel* Label2 = nullptr;  // the seconds left, bold: 10 at each showing, down to 0
  tk::TLabel* Label3 = nullptr;  // "seconds" after the count
  tk::TTimer* Timer1 = nullptr;  // counts Label2 down once a second; at 0 it answers "yes"
  tk::TImage* Image1 = nullptr;  // the power symbol on the left

  void Timer1Timer(tk::TObject* Sender);
  void FormShow(tk::TObject* Sender);
  void Button1Click(tk::TObject* Sender);
  void Button2Click(tk::TObject* Sender);
};

extern TForm2* Form2;
