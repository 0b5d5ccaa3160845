// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The working folder of a start from the desktop's menu: VX in the user's documents folder
// (the desktop's XDG_DOCUMENTS_DIR, else ~/Documents), so that the files a design makes do not
// land loose in the home folder. A start from a terminal keeps the current folder.

#include <QString>

#include "base/Status.h"

class QWidget;

namespace vx::windows {

// VX in the user's documents folder, whether it is there or not.
QString documentsWorkingFolder();

// Makes that folder (when missing) the working folder. When it cannot be, the current folder
// stays the working folder and the failure says why.
Status useDocumentsFolder();

// The same, and a message for the user when it fails.
void startInDocumentsFolder(QWidget* parent);

}  // namespace vx::windows
