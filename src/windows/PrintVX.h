#pragma once
// The design report of a saved design file, in the report mode the caller has set.

#include <QString>

class QWidget;

namespace vx::windows {

// False until the report can run; the design window then disables its report buttons.
bool reportAvailable();

// Reads the design from `file` (the window's unsaved changes are not in it), prints one
// page per designer profile and hands the pages to the previewer (print mode) or to the
// report documents and their mail (mail mode). Returns when everything it opened has closed.
void PrintVX(QWidget* parent, const QString& file);

}  // namespace vx::windows
