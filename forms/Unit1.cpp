// The main window's construction (its controls and handlers published under the names its
// layout uses) and its one small rule: the Force warning shows while the check box is checked.
// The other handlers live in files named after what they do.
#include "forms/Unit1.h"

using namespace tk;

TForm1* Form1 = nullptr;

TForm1::TForm1() {
  PublishControl("Edit1", Edit1);
  PublishControl("Label1", Label1);
  PublishControl("Edit2", Edit2);
  PublishControl("Label2", Label2);
  PublishControl("Edit3", Edit3);
  PublishControl("Label3", Label3);
  PublishControl("Label4", Label4);
  PublishControl("Button1", Button1);
  PublishControl("Bevel1", Bevel1);
  PublishControl("Bevel2", Bevel2);
  PublishControl("Timer1", Timer1);
  PublishControl("Button2", Button2);
  PublishControl("Bevel3", Bevel3);
  PublishControl("Bevel4", Bevel4);
  PublishControl("Bevel5", Bevel5);
  PublishControl("Bevel6", Bevel6);
  PublishControl("Bevel7", Bevel7);
  PublishControl("Bevel8", Bevel8);
  PublishControl("Bevel9", Bevel9);
  PublishControl("Label5", Label5);
  PublishControl("CheckBoxForce", CheckBoxForce);
  PublishControl("LabelForce", LabelForce);
  PublishControl("ComboBoxMethod", ComboBoxMethod);
  PublishControl("SpeedButton1", SpeedButton1);

  PublishHandler("Edit1Change", THandlerKind::Change, [this](TObject* s) { Edit1Change(s); });
  PublishHandler("Button1Click", THandlerKind::Click, [this](TObject* s) { Button1Click(s); });
  PublishHandler("Button2Click", THandlerKind::Click, [this](TObject* s) { Button2Click(s); });
  PublishHandler("Timer1Timer", THandlerKind::Timer, [this](TObject* s) { Timer1Timer(s); });
  PublishHandler("FormCreate", THandlerKind::Create, [this](TObject* s) { FormCreate(s); });
  PublishHandler("CheckBoxForceClick", THandlerKind::Click, [this](TObject* s) { CheckBoxForceClick(s); });
  PublishHandler("SpeedButton1Click", THandlerKind::Click, [this](TObject* s) { SpeedButton1Click(s); });
}

void TForm1::CheckBoxForceClick(TObject*) { LabelForce->SetVisible(CheckBoxForce->Checked()); }
