#include "windows/ResultsMail.h"

namespace vx::windows {

bool resultsMailAvailable() { return false; }

void sendResultsMail(QWidget*, const std::filesystem::path&) {}

}  // namespace vx::windows
