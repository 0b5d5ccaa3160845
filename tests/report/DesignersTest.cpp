// SPDX-License-Identifier: GPL-3.0-or-later
// Whom the report prints: one page per name of the user file, in the order of names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/DesignReport.h"
#include "support/Designers.h"
#include "support/TempFolder.h"

namespace vx::report {
namespace {

// A file of the earlier schema holds "JÜRGEN" and "Jürgen" as two profiles: the report prints
// one page for the name, and "Émile" before "zoe".
TEST(Designers, OnePagePerNameInTheOrderOfNames) {
    vx::testing::TempFolder folder;
    vx::testing::writeEarlierUserFile(folder.path(), {"zoe Z1Z", "J\u00DCRGEN DL1ABC", "J\u00FCrgen DL1ABC",
                                                      "\u00C9mile F1EM", "adam A1A", ""});
    const auto designers = readDesigners(folder.path());
    ASSERT_TRUE(designers) << designers.reason();
    EXPECT_EQ(*designers,
              (std::vector<std::string>{"adam A1A", "\u00C9mile F1EM", "J\u00DCRGEN DL1ABC", "zoe Z1Z"}));
}

}  // namespace
}  // namespace vx::report
