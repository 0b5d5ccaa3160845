// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding a window's widgets as a test does: by the object names the window gives them.

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>

namespace vx::testing {

// The one child of `root` of type T named `name`, at any depth; a failure, and nullptr, when there
// is none or more than one.
template <typename T>
T* named(const QObject* root, const QString& name) {
    const QList<T*> found = root->findChildren<T*>(name);
    EXPECT_EQ(found.size(), 1) << "widgets named '" << name.toStdString() << "' under '"
                               << root->objectName().toStdString() << "'";
    return found.size() == 1 ? found.front() : nullptr;
}

}  // namespace vx::testing
