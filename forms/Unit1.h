// The main window: the time fields, the method list, Force, start/stop and about.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/toolkit.h"

class TForm1 : public tk::TForm {
 public:
  TForm1();
  std::string ClassName() const override { return "TForm1"; }

  tk::TEdit* Edit1 = nullptr;
  tk::TLabel* Label1 = nullptr;
  tk::TEdit* Edit2 = nullptr;
  tk::TLabel* Label2 = nullptr;
  tk::TEdit* Edit3 = nullptr;
  tk::TLabel* Label3 = nullptr;
  tk::TLabel* Label4 = nullptr;
  tk::TButton* Button1 = nullptr;
  tk::TBevel* Bevel1 = nullptr;
  tk::TBevel* Bevel2 = nullptr;
  tk::TTimer* Timer1 = nullptr;
  tk::TButton* Button2 = nullptr;
  tk::TBevel* Bevel3 = nullptr;
  tk::TBevel* Bevel4 = nullptr;
  tk::TBevel* Bevel5 = nullptr;
  tk::TBevel* Bevel6 = nullptr;
  tk::TBevel* Bevel7 = nullptr;
  tk::TBevel* Bevel8 = nullptr;
  tk::TBevel* Bevel9 = nullptr;
  tk::TLabel* Label5 = nullptr;
  tk::TCheckBox* CheckBoxForce = nullptr;
  tk::TLabel* LabelForce = nullptr;
  tk::TComboBox* ComboBoxMethod = nullptr;
  tk::TSpeedButton* SpeedButton1 = nullptr;

  void Edit1Change(tk::TObject* Sender);
  void Button1Click(tk::TObject* Sender);
  void Button2Click(tk::TObject* Sender);
  void Timer1Timer(tk::TObject* Sender);
  void FormCreate(tk::TObject* Sender);
  void CheckBoxForceClick(tk::TObject* Sender);
  void SpeedButton1Click(tk::TObject* Sender);
};

extern TForm1* Form1;

// The parts of the command line's time argument, read from its right-hand end.
std::string ExtractHours(const std::string& time);
std::string ExtractMinutes(const std::string& time);
std::string ExtractSeconds(const std::string& time);

// The version of an executable file as text ("2.0.2.15"), the selected parts only;
// "N/A" when its version block cannot be read.
std::string GetVersionText(const std::string& fileName, bool major, bool minor, bool release, bool build);
