// The tab order of a form as its fields are laid out. Qt chains the fields in the order they
// were made, which is not the order a form shows them once its pages and rows are built in
// helpers; the user tabs through what he sees.
//
// Within each container (a page, a group box, a plain panel) the fields and sub-containers
// are taken in reading order: rows from the top, each row from the left; widgets whose
// vertical spans overlap by their middles share a row, and a box beside a stack of others is
// read after the stack, column by column. A sub-container's fields come
// together, at the container's place. A tab widget gives its tab bar and then its pages. A
// form of more than a few hundred fields (a list made of edits) keeps the order it was made in.
#pragma once

#include <QList>

class QWidget;

namespace platform::ui {

// The fields of `form` that Tab visits, in the order they are laid out (hidden and disabled
// ones included, at their places: Qt skips them while they cannot take the focus).
QList<QWidget*> FieldsInLayoutOrder(QWidget* form);

// A form that chains its own fields (the entry form: which field follows depends on what was
// typed) sets this property true and is left as it is.
inline constexpr char kOwnTabOrderProperty[] = "orbOrdemTabPropria";

// Chains the tab order of `form` (a window, or the content of an MDI child) in layout order.
void OrderTabsByLayout(QWidget* form);

}  // namespace platform::ui
