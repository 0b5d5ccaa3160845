// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/WorkingFolder.h"

#include <QDir>
#include <QStandardPaths>

#include "windows/Dialogs.h"

namespace vx::windows {

// Makes the VX folder under the user's documents the current folder of the process, so relative
// file names resolve there from then on. The variant with a parent widget turns a failure into a
// message.
QString documentsWorkingFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("VX"));
}

Status useDocumentsFolder() {
    const QString folder = documentsWorkingFolder();
    // Missing parent folders are made too, and a folder already there counts as success.
    if (!QDir().mkpath(folder))
        return Status::failure(StatusKind::Io, "The folder " + folder.toStdString() + " cannot be made.");
    if (!QDir::setCurrent(folder))
        return Status::failure(StatusKind::Io, "The folder " + folder.toStdString() + " cannot be used.");
    return Status::ok();
}

void startInDocumentsFolder(QWidget* parent) {
    const Status used = useDocumentsFolder();
    if (used) return;
    // Neither failure has changed the current folder, so currentPath still names the starting one.
    showMessage(
        parent,
        QString::fromStdString(used.reason()) +
            QStringLiteral("|The files go into the folder VX was started in: %1").arg(QDir::currentPath()),
        kErrorCaption);
}

}  // namespace vx::windows
