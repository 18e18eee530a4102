// The environment as the program reads it: one rule, an empty value is the same as none.
#include "core/env.h"

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "support/env_guard.h"

TEST(CopyEnv, GivesTheValueOnlyWhenSetAndNotEmpty) {
  std::string value = "old";
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    EnvGuard v("QS_TEST_VARIABLE", unset);
    EXPECT_EQ(copy_env(value, "QS_TEST_VARIABLE"), 0);
    EXPECT_EQ(value, "old");
    EXPECT_EQ(env_value("QS_TEST_VARIABLE"), nullptr);
  }
  EnvGuard v("QS_TEST_VARIABLE", "/bin/sh -x");
  EXPECT_EQ(copy_env(value, "QS_TEST_VARIABLE"), 1);
  EXPECT_EQ(value, "/bin/sh -x");
  EXPECT_STREQ(env_value("QS_TEST_VARIABLE"), "/bin/sh -x");
}
