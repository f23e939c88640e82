#include "registers/editsaida.h"

void LigaEdits(QWidget* form, TDataSource* fonte) {
  // The edits carry no meta-object of their own: find them by their C++ type.
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (auto* e = dynamic_cast<TDBEditSaida*>(w))
      e->SetDataSource(fonte);
    else if (auto* k = dynamic_cast<TKitDBComboEditSaida*>(w))
      k->SetDataSource(fonte);
  }
}
