// The main window: the time fields, the method list, Force, start/stop and about.
#pragma once

#include <cstdint>
#include <string>

#include "toolkit/toolkit.h"

class TForm1 : public tk::TForm {
 public:
  TForm1();
  std::string ClassName() const override { return "TForm1"; }

  // The controls, named as in resources/layouts/TForm1.layout, which creates them.
  tk::TEdit* Edit1 = nullptr;      // hours field, 0 to 99
  tk::TLabel* Label1 = nullptr;    // "h" after the hours
  tk::TEdit* Edit2 = nullptr;      // minutes field, 0 to 59
  tk::TLabel* Label2 = nullptr;    // "m" after the minutes
  tk::TEdit* Edit3 = nullptr;      // seconds field, 0 to 59
  tk::TLabel* Label3 = nullptr;    // "s" after the seconds
  tk::TLabel* Label4 = nullptr;    // "ShutDown" heading
  tk::TButton* Button1 = nullptr;  // "start": begins the countdown, or resumes it after "stop"
  tk::TBevel* Bevel1 = nullptr;    // line above the start and stop buttons
  tk::TBevel* Bevel2 = nullptr;    // line under the heading
  tk::TTimer* Timer1 = nullptr;    // the countdown's one-second tick, on while it runs
  tk::TButton* Button2 = nullptr;  // "stop": enabled while the countdown runs
  tk::TBevel* Bevel3 = nullptr;    // Bevel9, Bevel3 to Bevel8: the seven rising strokes
  tk::TBevel* Bevel4 = nullptr;    // at the top right, shortest to tallest
  tk::TBevel* Bevel5 = nullptr;
  tk::TBevel* Bevel6 = nullptr;
  tk::TBevel* Bevel7 = nullptr;
  tk::TBevel* Bevel8 = nullptr;
  tk::TBevel* Bevel9 = nullptr;
  tk::TLabel* Label5 = nullptr;              // grey "Moxel - the shutdown timer" at the bottom
  tk::TCheckBox* CheckBoxForce = nullptr;    // "Force": go ahead even where running programs object
  tk::TLabel* LabelForce = nullptr;          // red "save all unsaved files" warning, shown while Force is checked
  tk::TComboBox* ComboBoxMethod = nullptr;   // the method list: log off, power off, reboot, suspend,
                                             // hibernate, monitor off
  tk::TSpeedButton* SpeedButton1 = nullptr;  // flat "about" button: the version and credits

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

// Asks the system not to sleep on its own while `timer` runs.
void KeepAwakeWhileRunning(tk::TTimer* timer);

// The version of an executable file as text ("2.0.2.15"), the selected parts only;
// "N/A" when its version block cannot be read.
std::string GetVersionText(const std::string& fileName, bool major, bool minor, bool release, bool build);
