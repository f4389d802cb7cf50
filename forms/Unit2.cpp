// The confirmation dialog. Its timer runs from creation to the end of the program, so its
// ticks keep the phase they have had since start-up; the label is the only counter.
#include "forms/Unit2.h"

using namespace tk;

TForm2* Form2 = nullptr;

TForm2::TForm2() {
  PublishControl("Button1", Button1);
  PublishControl("Button2", Button2);
  PublishControl("Label1", Label1);
  PublishControl("Label2", Label2);
  PublishControl("Label3", Label3);
  PublishControl("Timer1", Timer1);
  PublishControl("Image1", Image1);
  PublishHandler("Timer1Timer", THandlerKind::Timer, [this](TObject* s) { Timer1Timer(s); });
  PublishHandler("FormShow", THandlerKind::Show, [this](TObject* s) { FormShow(s); });
  PublishHandler("Button1Click", THandlerKind::Click, [this](TObject* s) { Button1Click(s); });
  PublishHandler("Button2Click", THandlerKind::Click, [this](TObject* s) { Button2Click(s); });
}

void TForm2::Timer1Timer(TObject*) {
  if (Label2->Caption() == "0") {
    SetModalResult(mrYes);
    return;
  }
  Label2->SetCaption(IntToStr(StrToIntDef(Label2->Caption(), 10) - 1));
}

void TForm2::FormShow(TObject*) { Label2->SetCaption("10"); }

void TForm2::Button1Click(TObject*) { SetModalResult(mrYes); }

void TForm2::Button2Click(TObject*) { SetModalResult(mrNo); }
