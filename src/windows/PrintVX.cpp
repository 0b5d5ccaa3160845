#include "windows/PrintVX.h"

namespace vx::windows {

bool reportAvailable() { return false; }

void PrintVX(QWidget*, const QString&) {}

}  // namespace vx::windows
