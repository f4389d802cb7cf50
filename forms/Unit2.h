// The confirmation dialog: ten more seconds before the method is carried out.
#pragma once

#include <string>

#include "toolkit/toolkit.h"

class TForm2 : public tk::TForm {
 public:
  TForm2();
  std::string ClassName() const override { return "TForm2"; }

  tk::TButton* Button1 = nullptr;
  tk::TButton* Button2 = nullptr;
  tk::TLabel* Label1 = nullptr;
  tk::TLabel* Label2 = nullptr;
  tk::TLabel* Label3 = nullptr;
  tk::TTimer* Timer1 = nullptr;
  tk::TImage* Image1 = nullptr;

  void Timer1Timer(tk::TObject* Sender);
  void FormShow(tk::TObject* Sender);
  void Button1Click(tk::TObject* Sender);
  void Button2Click(tk::TObject* Sender);
};

extern TForm2* Form2;
