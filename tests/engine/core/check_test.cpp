/*
 * Tests the guard macros, which leave a function early when a condition fails and log a message as
 * an error or, in the WARN forms, as a warning. Four small functions use one macro each, and a
 * table runs each of them with a good and a bad value. A global counter shows whether the message
 * text was built at all.
 */
#include "engine/core/check.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

int built = 0;
std::string Message(const char* text) {
  // The counter works only because the macros evaluate their message argument late; a good value
  // must leave it at 0.
  ++built;
  return text;
}

int Half(int n) {
  // A failed check returns the second argument: Half(7) gives -1 and never reaches the division.
  ENGINE_CHECK_RETURN(n % 2 == 0, -1, Message("Half: odd number; pass an even one"));
  return n / 2;
}
int HalfOrWarn(int n) {
  ENGINE_CHECK_RETURN_WARN(n % 2 == 0, 0, Message("HalfOrWarn: odd number; 0 is used"));
  return n / 2;
}
void Store(int n, int& out) {
  // For void functions: a failed check returns before the assignment, so out keeps its value.
  ENGINE_CHECK_SKIP(n >= 0, Message("Store: negative; the old value stays"));
  out = n;
}
void StoreOrWarn(int n, int& out) {
  ENGINE_CHECK_SKIP_WARN(n >= 0, Message("StoreOrWarn: negative; the old value stays"));
  out = n;
}

class Check : public testing_support::EngineTest {};

TEST_F(Check, GuardsLogTheirMessageOnceAndReturnOnlyWhenTheCheckFails) {
  struct Case {
    const char* name;
    int (*run)(int);  // returns the value seen by the caller
    int ok, okResult, bad, badResult;
    LogType type;
    const char* message;
  };
  const Case kCases[] = {
      {"return", [](int n) { return Half(n); }, 8, 4, 7, -1, LogType::Error, "Half: odd number; pass an even one"},
      {"return warn", [](int n) { return HalfOrWarn(n); }, 8, 4, 7, 0, LogType::Warning,
       "HalfOrWarn: odd number; 0 is used"},
      {"skip", [](int n) { int v = 5; Store(n, v); return v; }, 3, 3, -3, 5, LogType::Error,
       "Store: negative; the old value stays"},
      {"skip warn", [](int n) { int v = 5; StoreOrWarn(n, v); return v; }, 3, 3, -3, 5, LogType::Warning,
       "StoreOrWarn: negative; the old value stays"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both the log and the counter outlive a case, so they are cleared for each one.
    logs.clear();
    built = 0;
    EXPECT_EQ(c.run(c.ok), c.okResult);
    EXPECT_EQ(built, 0) << "the message is built only when the check fails";
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(c.run(c.bad), c.badResult);
    EXPECT_EQ(built, 1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].first, c.type);
    EXPECT_EQ(logs[0].second, c.message);
  }
}

}  // namespace
}  // namespace engine
