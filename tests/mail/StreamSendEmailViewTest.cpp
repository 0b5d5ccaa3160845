#include <gtest/gtest.h>

#include <sstream>

#include "mail/StreamSendEmailView.h"

namespace vx::mail {
namespace {

TEST(StreamSendEmailViewTest, WritesEachLineOfAProblem) {
    std::ostringstream out;
    StreamSendEmailView view(out, "vxcalc: ");
    view.show();
    view.showProblem("The mail could not be handed to the mail program:|xdg-email was not found.");
    view.close();
    EXPECT_EQ(
        out.str(),
        "vxcalc: The mail could not be handed to the mail program:\nvxcalc: xdg-email was not found.\n");
}

}  // namespace
}  // namespace vx::mail
